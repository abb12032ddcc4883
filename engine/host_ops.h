// Call forms shared by both host generations. The 32-bit host uses cdecl; on x86-64 there is only
// one convention and the attribute is ignored.
#pragma once

#include <cstdint>

using IsAbortedOp = int32_t(__cdecl*)();
using ShowProgressOp = void(__cdecl*)(int32_t now, int32_t total);
