#include "hostsim/handles.h"

#include <windows.h>

#include <cstdint>

namespace {

// Handle values are multiples of four; a console program with a plug-in loaded stays far below.
constexpr uintptr_t kHandleStep = 4;
constexpr uintptr_t kLastHandleProbed = 65536;

}  // namespace

int CountOwnHandles() {
  int count = 0;
  for (uintptr_t value = kHandleStep; value <= kLastHandleProbed; value += kHandleStep) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
  }
  return count;
}
