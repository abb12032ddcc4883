// The one export this process runs: the options it serves, the trace it records, the buffers it
// serves from, and the host operations both generations share. Host operations are plain
// functions without a context, so the session is a single global.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "hostsim/behaviour.h"
#include "hostsim/progress_bar.h"
#include "hostsim/trace.h"
#include "timeline/timeline.h"

// One reused buffer per fetch kind and, where served buffers are checked, a copy of what it last
// served.
struct ServedBuffer {
  std::unique_ptr<uint8_t[]> data;
  size_t capacity = 0;
  std::unique_ptr<uint8_t[]> copy;
  size_t servedBytes = 0;
  bool served = false;
  bool checkPending = false;  // not yet compared at a later host call
};

// The benchmark's serving (bench_serving.h): sums over the export, in performance-counter ticks.
struct BenchTimes {
  int64_t fetches = 0;
  int64_t fetchTicks = 0;  // inside the fetches: making the blocks
  int64_t afters = 0;
  int64_t afterTicks = 0;  // from a fetch's return to the next cancel query: the plug-in's frame
                           // transform and its pipe write
  int64_t betweens = 0;
  int64_t betweenTicks = 0;  // from a cancel query to the next fetch of the same stream: the
                             // plug-in's encoder poll and its progress call
  int64_t fetchEnd = 0;      // 0: no fetch since the last cancel query
  int64_t lastQuery = 0;
};

struct HostSession {
  Timeline timeline;
  Behaviour behaviour;
  Trace trace;
  ProgressBar progress;
  bool checksServed = false;
  bool buffersUnchanged = true;
  int32_t abortedCalls = 0;
  ServedBuffer video;
  ServedBuffer audio;
  BenchTimes benchTimes;
};

HostSession& Session();

// Allocates the buffers for this timeline's fetches before the export and fills them once, so the
// export's own timing includes neither.
void ReserveServing();

// False when the buffer cannot hold that many bytes.
bool ReserveServed(ServedBuffer* buffer, int64_t bytes, bool withCopy);

// Every host operation starts here: its time, then the check of what the last fetches served.
int64_t BeginHostCall();

// After the entry returns: the last served buffer of each kind is checked once more.
void FinishServedChecks();

int32_t __cdecl HostIsAborted();
void __cdecl HostShowProgress(int32_t now, int32_t total);

// The fetches' shared part, after the generation's call form has recorded the call. Null where
// the options ask for it, or when the buffer cannot be had.
void* ServeVideo(int32_t index, int64_t t);
void* ServeAudio(int32_t first, int32_t count, int32_t* delivered, int64_t t);
