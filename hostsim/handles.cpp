#include "hostsim/handles.h"

#include <windows.h>

#include <cstdint>

namespace {

// Handle values are multiples of four and the lowest free one is handed out first; the stand-in
// host holds a few dozen, so this bound leaves room for any leak while keeping a count quick.
constexpr uintptr_t kHandleStep = 4;
constexpr uintptr_t kLastHandleProbed = 8192;

}  // namespace

int CountOwnHandles() {
  int count = 0;
  for (uintptr_t value = kHandleStep; value <= kLastHandleProbed; value += kHandleStep) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
  }
  return count;
}
