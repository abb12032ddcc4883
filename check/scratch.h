// The scratch folder of --try: a fresh folder under the user's temporary folder, never the checked
// one, listed afterwards and removed unless it is kept.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// A new folder, with its final backslash. False when none can be made, with the temporary folder
// tried (empty when Windows names none) and Windows' reason.
bool MakeScratchFolder(std::wstring* folder, std::wstring* temporary, DWORD* error);

struct ScratchEntry {
  std::wstring name;  // relative to the scratch folder
  bool isFolder;
  uint64_t bytes;
};

// Every file and folder in it, folders before what they hold, in name order.
std::vector<ScratchEntry> ListScratchFolder(const std::wstring& folder);

// The folder and everything in it, trying again for a while where a file is still held. False
// when something is left, with the first thing left and Windows' reason.
bool RemoveScratchFolder(const std::wstring& folder, std::wstring* left, DWORD* error);

// The size of a file, or false when there is none of that name.
bool FileBytes(const std::wstring& path, uint64_t* bytes);
