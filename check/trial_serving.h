// What the trial's host serves the plug-in's own pumps: the stand-in host's bars and tone for one
// job at a time, the trial's cancel as the host's cancel query, and its progress. The host's
// operations are plain functions, so the one job being served is held here; a trial serves one
// job at a time.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "timeline/timeline.h"

class TrialSink;

struct TrialServing {
  Timeline served;       // the numbers and sizes the host serves
  TrialSink* sink = nullptr;
  int job = 0;
  int64_t units = 0;     // frames or sample frames in the stream
  int64_t unitsSent = 0;  // in blocks written whole: the pump asks for a cancel after each
  int64_t pending = 0;    // in the block fetched last, until its write is done
  bool finishing = false;  // the stream has ended; the encoder is awaited
  uint32_t finishStart = 0;
  bool cancelled = false;  // by the user
  bool timedOut = false;   // the encoder did not end in time after its input ended
  std::unique_ptr<uint8_t[]> buffer;
  int64_t bufferBytes = 0;
};

// Serves this job until EndServing; false when no buffer can be had for its blocks.
bool BeginServing(TrialServing* serving, int64_t blockBytes);
void EndServing();

// The host's operations, for a generation's request: each serves the job begun last.
void* ServeTrialFrame(int32_t index);
void* ServeTrialSamples(int32_t first, int32_t count, int32_t* delivered);
int32_t __cdecl TrialIsAborted();
void __cdecl TrialShowProgress(int32_t now, int32_t total);
