// Absolute time in microseconds from the performance counter. The stand-in host's trace times, the
// encoder double's records and the benchmark's timings all take it this way, so they compare
// across processes.
#pragma once

#include <windows.h>

#include <cstdint>

// Split so that ticks * 1000000 cannot overflow after a long uptime; the result is the same.
inline int64_t TicksToMicros(int64_t ticks) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  const int64_t f = frequency.QuadPart;
  return ticks / f * 1000000 + ticks % f * 1000000 / f;
}

// The counter itself, for summing many short intervals cheaply; TicksToMicros converts the sum.
inline int64_t NowTicks() {
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return counter.QuadPart;
}

inline int64_t NowMicros() { return TicksToMicros(NowTicks()); }
