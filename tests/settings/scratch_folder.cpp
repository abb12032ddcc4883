#include "scratch_folder.h"

#include <windows.h>

namespace {

void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = entry.cFileName;
      if (name == "." || name == "..") continue;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(folder + name + "\\");
      } else {
        DeleteFileA((folder + name).c_str());
      }
    } while (FindNextFileA(search, &entry));
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

ScratchFolder::ScratchFolder() {
  char buffer[MAX_PATH];
  const DWORD length = GetCurrentDirectoryA(MAX_PATH, buffer);
  if (length == 0 || length >= MAX_PATH) return;
  previous_ = buffer;
  if (GetTempPathA(MAX_PATH, buffer) == 0) return;
  // Both generations and parallel test processes share the temporary folder.
  const std::string base =
      std::string(buffer) + "settings_tests_" + std::to_string(GetCurrentProcessId()) + "_";
  for (int attempt = 0; attempt < 1000 && path_.empty(); ++attempt) {
    const std::string candidate = base + std::to_string(attempt);
    if (CreateDirectoryA(candidate.c_str(), nullptr)) path_ = candidate + "\\";
  }
  entered_ = !path_.empty() && SetCurrentDirectoryA(path_.c_str());
}

ScratchFolder::~ScratchFolder() {
  if (!previous_.empty()) SetCurrentDirectoryA(previous_.c_str());
  if (!path_.empty()) RemoveTree(path_);
}

bool WriteBytes(const std::string& name, const std::string& bytes) {
  HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

bool ReadBytes(const std::string& name, std::string* bytes) {
  HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bytes->clear();
  char chunk[4096];
  DWORD read = 0;
  while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0)
    bytes->append(chunk, read);
  CloseHandle(file);
  return true;
}

bool MakeFolder(const std::string& name) { return CreateDirectoryA(name.c_str(), nullptr) != 0; }
