/*
 * Saves the current directory, then enters a folder numbered by a per-process counter; entered_ is
 * true only if that move succeeded, and the destructor returns only when a directory was saved.
 */
#include "scratch_folder.h"

#include <windows.h>

ScratchFolder::ScratchFolder() {
  static unsigned serial = 0;
  char buffer[MAX_PATH];
  const DWORD length = GetCurrentDirectoryA(MAX_PATH, buffer);
  if (length == 0 || length >= MAX_PATH) return;
  previous_ = buffer;
  path_ = MakeTestFolder(std::to_string(++serial));
  entered_ = SetCurrentDirectoryA(path_.c_str()) != FALSE;
}

ScratchFolder::~ScratchFolder() {
  if (!previous_.empty()) SetCurrentDirectoryA(previous_.c_str());
}

bool MakeFolder(const std::string& name) { return CreateDirectoryA(name.c_str(), nullptr) != 0; }
