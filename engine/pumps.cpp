/*
 * Compares the bytes written with those asked for, so a partial write fails too.
 */
#include "engine/pumps.h"

bool WriteToEncoder(HANDLE inputWriteEnd, const void* block, int32_t byteCount) {
  DWORD written = 0;
  WriteFile(inputWriteEnd, block, static_cast<DWORD>(byteCount), &written, nullptr);
  return static_cast<int64_t>(written) == byteCount;
}
