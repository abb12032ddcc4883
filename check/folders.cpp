/*
 * Makes full paths of typed or quoted names and asks Windows what they stand for. FullNameIn and
 * FolderOfPath work on ANSI text, the others on wide text. FullNameIn joins folder and name as
 * they are, so the folder must already end in a backslash.
 */
#include "check/folders.h"

#include <windows.h>

#include "check/text.h"
#include "check/value_rules.h"
#include "common/text.h"
#include "common/paths.h"

std::wstring FullFolderPath(const std::wstring& path) {
  return FullPath(path.empty() ? L"." : path);
}

std::wstring WithBackslash(std::wstring folder) {
  if (folder.empty() || folder.back() != L'\\') folder += L'\\';
  return folder;
}

bool IsFolder(const std::wstring& path) {
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the test against it a missing path would
  // pass for a folder.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string FullNameIn(const std::string& folder, const std::string& name) {
  // The wide call, since the 8-bit one makes no path of MAX_PATH characters or more.
  const std::wstring relative = WideFromAnsi(IsAbsolutePath(name) ? name : folder + name);
  wchar_t full[2 * MAX_PATH + 512];
  const DWORD length = GetFullPathNameW(relative.c_str(), ARRAYSIZE(full), full, nullptr);
  // When the buffer is too small the call returns the size it needs, so only a length below the
  // buffer's own is a result.
  return length > 0 && length < ARRAYSIZE(full) ? ToAnsi(std::wstring_view(full, length))
                                                : std::string();
}

std::string FolderOfPath(const std::string& full) {
  const char* last = nullptr;
  // CharNextA steps over a double-byte character whole, because its second byte can equal a
  // backslash. "C:\a\b.mp4" gives "C:\a\".
  for (const char* p = full.c_str(); *p != '\0'; p = CharNextA(p)) {
    if (*p == '\\' || *p == '/') last = p;
  }
  return last == nullptr ? "" : full.substr(0, static_cast<size_t>(last - full.c_str()) + 1);
}
