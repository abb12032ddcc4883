// The scratch folder of --try: a fresh folder under the user's temporary folder, never the checked
// one, listed afterwards and removed unless it is kept. A link in it (a symbolic link, a junction,
// any reparse point) is never entered: it is listed as a link and removed as a link, or left.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// A new folder, with its final backslash. False when none can be made, with the temporary folder
// tried (empty when Windows names none) and Windows' reason.
bool MakeScratchFolder(std::wstring* folder, std::wstring* temporary, DWORD* error);

struct ScratchEntry {
  std::wstring name;  // relative to the folder listed
  bool isFolder;
  bool isLink;        // a reparse point, which the listing does not enter
  uint64_t bytes;
  uint64_t written;   // when it was last written, as Windows counts file times
};

// Every file and folder in it, folders before what they hold, in name order.
std::vector<ScratchEntry> ListScratchFolder(const std::wstring& folder);

// The same for another folder (the output folder, around the post-command), without the folder
// skip and what it holds (a full path with its final backslash; empty for none). False, with
// nothing listed, when it holds more than most files and folders.
bool ListFolder(const std::wstring& folder, const std::wstring& skip, size_t most,
                std::vector<ScratchEntry>* entries);

// What differs between two listings of one folder, in name order: an entry "made", "changed" (a
// file's size or time, or what the entry is) or "removed". A folder whose files change is not
// changed itself.
struct FolderChange {
  std::wstring shown;  // as ShownEntry shows it
  const char* what;
};
std::vector<FolderChange> FolderChanges(const std::vector<ScratchEntry>& before,
                                        const std::vector<ScratchEntry>& after);

// An entry of the scratch folder as a report line shows it: "name", "name\" for a folder, a link
// marked as one.
std::wstring ShownEntry(const ScratchEntry& entry);

// A link that was left where it was, since Windows would open only what it leads to.
struct LinkLeft {
  std::wstring path;
  std::wstring leadsTo;  // empty when Windows does not say
};

struct ScratchRemoval {
  bool removed = false;
  std::wstring left;   // the first thing left (the folder itself when only links are left)
  DWORD error = 0;     // Windows' reason for it; 0 when links alone are left
  std::vector<LinkLeft> links;
};

// The folder and everything in it, each entry removed through a handle that is the entry itself,
// so that what a link leads to is never removed; tries again for a while where a file is still
// held.
ScratchRemoval RemoveScratchFolder(const std::wstring& folder);

// The size of a file, or false when there is none of that name.
bool FileBytes(const std::wstring& path, uint64_t* bytes);

// The files of a numbered series, as ffmpeg's image2 and segment muxers name them: the name's
// "%d" or "%0Nd" is the number, at least N digits, and "%%" a '%'. False when the name is no such
// pattern or no file of it is there.
bool SeriesFiles(const std::wstring& pattern, int64_t* count, uint64_t* bytes);
