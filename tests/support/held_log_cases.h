// Another program holding the export log open while a line is appended, as the engine's log
// writer and a whole export meet it. The log is opened with read sharing only, so another writer
// makes the open fail and that line is lost; a reader that shares writing does not.
#pragma once

#include <windows.h>

#include <ostream>

struct HeldLogCase {
  const char* name;
  DWORD access;  // of the other program's handle, which shares reading and writing
  bool lineWritten;
};

inline constexpr HeldLogCase kHeldLogCases[] = {
    {"Writer", GENERIC_WRITE, false},
    {"Reader", GENERIC_READ, true},
};

// Names the case in test listings (the default prints its bytes, addresses included).
inline void PrintTo(const HeldLogCase& c, std::ostream* out) { *out << c.name; }
