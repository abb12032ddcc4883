// Absolute time in microseconds from the performance counter. The stand-in host's trace times, the
// encoder double's records and the benchmark's timings all take it this way, so they compare
// across processes.
#pragma once

#include <windows.h>

#include <cstdint>

inline int64_t NowMicros() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  // Split so that counter * 1000000 cannot overflow after a long uptime; the result is the same.
  const int64_t c = counter.QuadPart;
  const int64_t f = frequency.QuadPart;
  return c / f * 1000000 + c % f * 1000000 / f;
}
