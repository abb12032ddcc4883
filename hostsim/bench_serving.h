// The benchmark's serving (export --bench). On the plug-in's side the host then does what the
// benchmark's plain writer does on its own side and nothing more: each fetch makes its block with
// the same stream code into one reused buffer. No call records, no clock for the trace, no copies
// or checks of served buffers, no progress line; the cancel query answers 0. Like the writer
// around its steps, it only reads the performance counter, at each fetch's start and end and at
// each cancel query, so that the benchmark can tell where the time of a block goes.
#pragma once

#include <cstdint>

#include "hostsim/session.h"
#include "hostsim/trace.h"

int32_t __cdecl BenchIsAborted();
void __cdecl BenchShowProgress(int32_t now, int32_t total);
void* BenchServeVideo(int32_t index);
void* BenchServeAudio(int32_t first, int32_t count, int32_t* delivered);

// "bench-fetches N US", "bench-after-fetch N US", "bench-between-blocks N US".
void AddBenchRecords(Trace* trace, const BenchTimes& times);
