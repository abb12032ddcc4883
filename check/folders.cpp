#include "check/folders.h"

#include <windows.h>

std::wstring FullPath(const std::wstring& path) {
  const std::wstring given = path.empty() ? L"." : path;
  const DWORD length = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
  if (length == 0) return given;
  std::wstring full(length, L'\0');
  const DWORD written = GetFullPathNameW(given.c_str(), length, full.data(), nullptr);
  if (written == 0 || written >= length) return given;
  full.resize(written);
  return full;
}

std::wstring WithBackslash(std::wstring folder) {
  if (folder.empty() || folder.back() != L'\\') folder += L'\\';
  return folder;
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
