#include "hostsim/clock.h"

#include <windows.h>

int64_t NowMicros() {
  static const int64_t frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<int64_t>(f.QuadPart);
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  // Split so that counter * 1000000 cannot overflow after a long uptime; the result is the same.
  const int64_t c = counter.QuadPart;
  return c / frequency * 1000000 + c % frequency * 1000000 / frequency;
}
