// Encoder processes and the post-command. The plug-in holds only the write end of the encoder's
// input pipe and its process handle; closing the write end is the only signal an encoder ever
// gets. No process is terminated and no exit code is read.
#pragma once

#include <windows.h>

#include "engine/host_ops.h"

// Built once per export and used by every start; only hStdInput changes between uses.
struct LaunchRecords {
  SECURITY_ATTRIBUTES security;
  STARTUPINFOA startup;
};

struct EncoderProcess {
  HANDLE processHandle;
  HANDLE inputWriteEnd;
};

// Closes a handle that may already be closed, and marks it closed.
void CloseAndReset(HANDLE* handle);

void BuildLaunchRecords(LaunchRecords* records);

// Starts the encoder with its input on a new pipe and confirms it still runs after the liveness
// wait. On failure nothing is left open.
bool StartEncoder(char* commandLine, LaunchRecords* records, EncoderProcess* encoder);

// Asks, without waiting, whether the encoder still runs.
bool EncoderRunning(const EncoderProcess& encoder);

// Ends the encoder's input and waits for it to end. False when the user cancelled first. Either
// way no handle is left open.
bool FinishEncoder(EncoderProcess* encoder, IsAbortedOp isAborted);

// Closes the write end, then the process handle, without waiting.
void ReleaseEncoder(EncoderProcess* encoder);

// Runs the post-command with null standard handles and waits until it ends or the user cancels.
void RunPostCommand(char* postCommand, LaunchRecords* records, IsAbortedOp isAborted);
