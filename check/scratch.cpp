#include "check/scratch.h"

#include <windows.h>

#include <algorithm>

#include "check/console.h"
#include "check/generation.h"

namespace {

// Tries this many names before giving up: each run takes the first one that is free.
constexpr int kScratchAttempts = 1000;

std::vector<WIN32_FIND_DATAW> Entries(const std::wstring& folder) {
  std::vector<WIN32_FIND_DATAW> entries;
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((folder + L"*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") entries.push_back(entry);
  } while (FindNextFileW(search, &entry));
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
    const uint64_t bytes = (static_cast<uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
    out->push_back({name, isFolder, isFolder ? 0 : bytes});
    if (isFolder) List(root, name + L"\\", out);
  }
}

}  // namespace

bool MakeScratchFolder(std::wstring* folder) {
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  if (length == 0 || length > MAX_PATH) return false;
  const std::wstring base = std::wstring(temp, length) + WideFromAnsi(CheckName()) + L"-try-" +
                            std::to_wstring(GetCurrentProcessId()) + L"-";
  for (int attempt = 1; attempt <= kScratchAttempts; ++attempt) {
    const std::wstring candidate = base + std::to_wstring(attempt);
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      *folder = candidate + L"\\";
      return true;
    }
  }
  return false;
}

std::vector<ScratchEntry> ListScratchFolder(const std::wstring& folder) {
  std::vector<ScratchEntry> entries;
  List(folder, L"", &entries);
  return entries;
}

void RemoveScratchFolder(const std::wstring& folder) {
  for (const WIN32_FIND_DATAW& entry : Entries(folder)) {
    const std::wstring path = folder + entry.cFileName;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      RemoveScratchFolder(path + L"\\");
    } else {
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(path.c_str());
    }
  }
  RemoveDirectoryW(folder.c_str());
}

bool FileBytes(const std::wstring& path, uint64_t* bytes) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  *bytes = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return true;
}
