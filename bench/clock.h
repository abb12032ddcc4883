// Absolute time in microseconds from the performance counter, so that times taken by different
// processes compare (the stand-in host takes its trace times the same way).
#pragma once

#include <windows.h>

#include <cstdint>

inline int64_t NowMicros() {
  LARGE_INTEGER count;
  LARGE_INTEGER frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return count.QuadPart / frequency.QuadPart * 1000000 +
         count.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart;
}
