// The scratch folder of --try: a fresh folder under the user's temporary folder, never the checked
// one, listed afterwards and removed unless it is kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A new folder, with its final backslash; false when none can be made.
bool MakeScratchFolder(std::wstring* folder);

struct ScratchEntry {
  std::wstring name;  // relative to the scratch folder
  bool isFolder;
  uint64_t bytes;
};

// Every file and folder in it, folders before what they hold, in name order.
std::vector<ScratchEntry> ListScratchFolder(const std::wstring& folder);

// The folder and everything in it.
void RemoveScratchFolder(const std::wstring& folder);

// The size of a file, or false when there is none of that name.
bool FileBytes(const std::wstring& path, uint64_t* bytes);
