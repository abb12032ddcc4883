/*
 * Makes, lists and removes a throwaway folder tree. The caller takes a new folder from
 * MakeScratchFolder and hands that path, with its final backslash, to the listing and the removal,
 * which append names to it directly. Entries reads one folder level for both walks: List goes down
 * from the top, while RemoveTree empties a folder before removing it. Failures come back as a path
 * and a Windows error code.
 */
#include "check/scratch.h"

#include <windows.h>

#include <algorithm>

#include "check/text.h"
#include "check/generation.h"

namespace {

// Tries this many names before giving up: each run takes the first one that is free.
constexpr int kScratchAttempts = 1000;

// A file that a program has only just closed may be held a moment longer (on Windows, by a virus
// scanner, for example): removing is tried again this often, this long apart.
constexpr int kRemoveAttempts = 50;
// With 50 waits of 100 ms, a removal that keeps failing sleeps for about 5 seconds in all before
// it gives up.
constexpr DWORD kRemoveRetryMs = 100;

// The folder needs its final backslash, since the wildcard is appended as it stands. A folder that
// cannot be searched gives an empty list, the same as an empty one. Names sort by their UTF-16
// units, so "B" comes before "a".
std::vector<WIN32_FIND_DATAW> Entries(const std::wstring& folder) {
  std::vector<WIN32_FIND_DATAW> entries;
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((folder + L"*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") entries.push_back(entry);
  } while (FindNextFileW(search, &entry));
  // An open search holds the folder, so it is closed before a caller tries to remove what was
  // listed.
  FindClose(search);
  std::sort(entries.begin(), entries.end(), [](const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b) {
    return std::wstring(a.cFileName) < std::wstring(b.cFileName);
  });
  return entries;
}

void List(const std::wstring& root, const std::wstring& relative, std::vector<ScratchEntry>* out) {
  for (const WIN32_FIND_DATAW& entry : Entries(root + relative)) {
    const std::wstring name = relative + entry.cFileName;
    const bool isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // The size comes in two 32-bit halves: a high half of 1 and a low half of 0 make 4294967296
    // bytes.
    const uint64_t bytes = (static_cast<uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
    out->push_back({name, isFolder, isFolder ? 0 : bytes});
    // The folder was added just before its contents, which keeps parents ahead of children; its
    // name goes along as the prefix.
    if (isFolder) List(root, name + L"\\", out);
  }
}

// Removes what it can; the first thing it cannot remove goes into *left.
void RemoveTree(const std::wstring& folder, std::wstring* left, DWORD* error) {
  auto note = [&](const std::wstring& path) {
    if (left->empty()) {
      *left = path;
      *error = GetLastError();
    }
  };
  for (const WIN32_FIND_DATAW& entry : Entries(folder)) {
    const std::wstring path = folder + entry.cFileName;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      RemoveTree(path + L"\\", left, error);
    } else {
      // DeleteFileW refuses a read-only file, so the attributes are reset first.
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (!DeleteFileW(path.c_str())) note(path);
    }
  }
  // Windows removes only an empty folder, so one item left below makes this fail too; the item was
  // noted earlier and stays the one reported.
  if (!RemoveDirectoryW(folder.c_str())) note(folder);
}

}  // namespace

bool MakeScratchFolder(std::wstring* folder, std::wstring* temporary, DWORD* error) {
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  temporary->clear();
  *error = ERROR_PATH_NOT_FOUND;
  // 0 means failure, and a length above MAX_PATH means that the path did not fit the buffer.
  if (length == 0 || length > MAX_PATH) return false;
  *temporary = std::wstring(temp, length);
  const std::wstring base = *temporary + WideFromAnsi(CheckName()) + L"-try-" +
                            std::to_wstring(GetCurrentProcessId()) + L"-";
  for (int attempt = 1; attempt <= kScratchAttempts; ++attempt) {
    const std::wstring candidate = base + std::to_wstring(attempt);
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      *folder = candidate + L"\\";
      return true;
    }
    *error = GetLastError();
    // Only a name already taken is worth another number; another error, such as denied access,
    // would meet the next name as well.
    if (*error != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

std::vector<ScratchEntry> ListScratchFolder(const std::wstring& folder) {
  std::vector<ScratchEntry> entries;
  List(folder, L"", &entries);
  return entries;
}

bool RemoveScratchFolder(const std::wstring& folder, std::wstring* left, DWORD* error) {
  for (int attempt = 0;; ++attempt) {
    left->clear();
    *error = 0;
    RemoveTree(folder, left, error);
    // Whether the folder is really gone decides, not what the single deletions returned.
    if (GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
    if (left->empty()) *left = folder;
    if (attempt == kRemoveAttempts) return false;
    Sleep(kRemoveRetryMs);
  }
}

bool FileBytes(const std::wstring& path, uint64_t* bytes) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
  // A folder of that name counts as no file, and *bytes stays untouched.
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  *bytes = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return true;
}
