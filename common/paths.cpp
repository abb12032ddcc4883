/*
 * Asks Windows for the full path twice, first for the buffer size and then for the text.
 */
#include "common/paths.h"

#include <windows.h>

std::wstring FullPath(const std::wstring& path) {
  if (path.empty()) return path;
  const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return path;
  std::wstring full(length, L'\0');
  const DWORD written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
  // Success counts no NUL, so a count of length or more means the path outgrew the buffer between
  // the calls.
  if (written == 0 || written >= length) return path;
  full.resize(written);
  return full;
}
