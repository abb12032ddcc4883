/*
 * Starts child processes, feeds an encoder through a pipe and waits for processes to end.
 * StartEncoder hands over the write end and process handle only once the child has outlived the
 * liveness wait; FinishEncoder or ReleaseEncoder then closes both. Encoder and post-command share
 * one LaunchRecords, whose hStdInput is set for a single launch and then cleared.
 */
#include "engine/encoder.h"

#include <cstring>

#include "engine/limits.h"

namespace {

bool CreateChild(char* commandLine, LaunchRecords* records, PROCESS_INFORMATION* info) {
  // Inherit handles so the child gets its pipe's read end; the write end is kept out by the caller.
  return CreateProcessA(nullptr, commandLine, nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &records->startup, info) != FALSE;
}

// Polls until the process ends (or the wait fails); false when the user cancelled first.
bool AwaitProcess(HANDLE process, IsAbortedOp isAborted) {
  // A cancel is asked for only after a time-out, so a process that has already ended gives true
  // even with a cancel pending.
  while (WaitForSingleObject(process, kAwaitPollMs) == WAIT_TIMEOUT) {
    if (isAborted() != 0) return false;
  }
  return true;
}

}  // namespace

void CloseAndReset(HANDLE* handle) {
  if (*handle != nullptr) {
    CloseHandle(*handle);
    *handle = nullptr;
  }
}

void BuildLaunchRecords(LaunchRecords* records) {
  std::memset(records, 0, sizeof *records);
  records->security.nLength = sizeof records->security;
  records->security.lpSecurityDescriptor = nullptr;
  records->security.bInheritHandle = TRUE;
  records->startup.cb = sizeof records->startup;
  // With STARTF_USESTDHANDLES set, the output and error handles zeroed above reach the child as
  // null.
  records->startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  records->startup.wShowWindow = SW_SHOW;
}

bool StartEncoder(char* commandLine, LaunchRecords* records, EncoderProcess* encoder) {
  // Cleared first, so that after a failed start both handles read as closed.
  encoder->processHandle = nullptr;
  encoder->inputWriteEnd = nullptr;
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &records->security, 0)) return false;
  // The security record makes both ends inheritable. A child holding a copy of the write end would
  // never see end-of-file on its input.
  SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
  records->startup.hStdInput = readEnd;

  PROCESS_INFORMATION info;
  std::memset(&info, 0, sizeof info);
  const bool created = CreateChild(commandLine, records, &info);
  // The child has its own copy by now. With this one still open, a write after the encoder's death
  // could block on a full pipe instead of failing.
  CloseAndReset(&readEnd);
  records->startup.hStdInput = nullptr;
  if (!created) {
    CloseAndReset(&writeEnd);
    return false;
  }
  CloseAndReset(&info.hThread);

  // Only a time-out means the child still runs; an exit with any code, or a failed wait, counts as
  // a failed start.
  if (WaitForSingleObject(info.hProcess, kLivenessWaitMs) != WAIT_TIMEOUT) {
    CloseAndReset(&writeEnd);
    CloseAndReset(&info.hProcess);
    return false;
  }
  encoder->processHandle = info.hProcess;
  encoder->inputWriteEnd = writeEnd;
  return true;
}

bool EncoderRunning(const EncoderProcess& encoder) {
  return WaitForSingleObject(encoder.processHandle, kStreamingPollMs) == WAIT_TIMEOUT;
}

bool FinishEncoder(EncoderProcess* encoder, IsAbortedOp isAborted) {
  // Has to precede the wait: an encoder that reads until end-of-file would otherwise never end.
  CloseAndReset(&encoder->inputWriteEnd);
  const bool ended = AwaitProcess(encoder->processHandle, isAborted);
  CloseAndReset(&encoder->processHandle);
  return ended;
}

void ReleaseEncoder(EncoderProcess* encoder) {
  CloseAndReset(&encoder->inputWriteEnd);
  CloseAndReset(&encoder->processHandle);
}

void RunPostCommand(char* postCommand, LaunchRecords* records, IsAbortedOp isAborted) {
  records->startup.hStdInput = nullptr;
  PROCESS_INFORMATION info;
  std::memset(&info, 0, sizeof info);
  if (!CreateChild(postCommand, records, &info)) return;
  CloseAndReset(&info.hThread);
  AwaitProcess(info.hProcess, isAborted);
  CloseAndReset(&info.hProcess);
}
