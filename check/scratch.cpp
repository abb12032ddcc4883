#include "check/scratch.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <map>
#include <utility>

#include "check/generation.h"
#include "check/text.h"

namespace {

// Tries this many names before giving up: each run takes the first one that is free.
constexpr int kScratchAttempts = 1000;

// A file that a program has only just closed may be held a moment longer (on Windows, by a virus
// scanner, for example): removing is tried again this often, this long apart.
constexpr int kRemoveAttempts = 50;
// With 50 waits of 100 ms, a removal that keeps failing sleeps for about 5 seconds in all before
// it gives up.
constexpr DWORD kRemoveRetryMs = 100;

constexpr size_t kAll = static_cast<size_t>(-1);

// A folder's entries in name order; of a folder with more than most, only most + 1 of them, so
// that a huge folder is not read whole.
std::vector<WIN32_FIND_DATAW> Entries(const std::wstring& folder, size_t most = kAll) {
  std::vector<WIN32_FIND_DATAW> entries;
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((folder + L"*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") entries.push_back(entry);
  } while (entries.size() <= most && FindNextFileW(search, &entry));
  FindClose(search);
  std::sort(entries.begin(), entries.end(), [](const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b) {
    return std::wstring(a.cFileName) < std::wstring(b.cFileName);
  });
  return entries;
}

bool IsLink(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

bool SameText(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

struct Listing {
  std::wstring root;
  std::wstring skip;
  size_t most = kAll;
  std::vector<ScratchEntry>* out;
};

// False when the listing would hold more than most entries.
bool List(const Listing& listing, const std::wstring& relative) {
  // One more than fits shows that there are too many; one more again for the folder skipped.
  const size_t room = listing.most == kAll ? kAll : listing.most - listing.out->size() + 1;
  for (const WIN32_FIND_DATAW& entry : Entries(listing.root + relative, room)) {
    const std::wstring name = relative + entry.cFileName;
    const bool isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool isLink = IsLink(entry.dwFileAttributes);
    if (isFolder && !listing.skip.empty() && SameText(listing.root + name + L"\\", listing.skip)) {
      continue;
    }
    if (listing.out->size() == listing.most) return false;
    const uint64_t bytes = (static_cast<uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
    const uint64_t written = (static_cast<uint64_t>(entry.ftLastWriteTime.dwHighDateTime) << 32) |
                             entry.ftLastWriteTime.dwLowDateTime;
    listing.out->push_back({name, isFolder, isLink, isFolder || isLink ? 0 : bytes, written});
    if (isFolder && !isLink && !List(listing, name + L"\\")) return false;
  }
  return true;
}

// The entry itself, a link's own entry rather than what it leads to, where Windows allows it;
// shared, so that holding it keeps nobody else from anything.
HANDLE OpenEntry(const std::wstring& path) {
  return CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                     nullptr);
}

// The path of what a handle has open, as Windows gives it ("\\?\C:\..."); empty when it gives none.
std::wstring FinalPath(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD length = GetFinalPathNameByHandleW(handle, path.data(),
                                                   static_cast<DWORD>(path.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return L"";
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length);  // too small: length counts the terminating null
  }
  return L"";
}

// A final path as users write it.
std::wstring Displayed(const std::wstring& final) {
  if (final.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + final.substr(8);
  if (final.rfind(L"\\\\?\\", 0) == 0) return final.substr(4);
  return final;
}

bool Gone(const std::wstring& path) {
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Removal takes the read-only attribute off first; through the handle, so that it is the entry's.
void MakeRemovable(HANDLE handle) {
  FILE_BASIC_INFO basic = {};
  if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) ||
      !(basic.FileAttributes & FILE_ATTRIBUTE_READONLY)) {
    return;
  }
  FILE_BASIC_INFO change = {};  // times of 0 stay as they are
  change.FileAttributes = basic.FileAttributes & ~FILE_ATTRIBUTE_READONLY;
  if (change.FileAttributes == 0) change.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  SetFileInformationByHandle(handle, FileBasicInfo, &change, sizeof change);
}

// Gone once the handle is closed: what the handle has open, and nothing it leads to.
bool MarkRemoved(HANDLE handle) {
  FILE_DISPOSITION_INFO disposition = {TRUE};
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                    sizeof disposition) != FALSE;
}

struct Removal {
  ScratchRemoval* result;
  int held = 0;  // entries left for a reason that may pass, such as another program holding them

  void Held(const std::wstring& path, DWORD error) {
    if (result->left.empty()) {
      result->left = path;
      result->error = error;
    }
    ++held;
  }
};

void RemoveEntry(const std::wstring& path, const std::wstring& parentFinal, const wchar_t* name,
                 DWORD listedAttributes, Removal* removal);

void RemoveEntries(const std::wstring& folder, const std::wstring& folderFinal,
                   Removal* removal) {
  for (const WIN32_FIND_DATAW& entry : Entries(folder)) {
    RemoveEntry(folder + entry.cFileName, folderFinal, entry.cFileName, entry.dwFileAttributes,
                removal);
  }
}

// An entry opened for removal, and whether the handle is the entry itself. Where Windows opens a
// link as what it leads to (Wine does, whatever it is asked), the handle names another place, or
// shows no link where the folder's listing showed one.
struct OpenedEntry {
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::wstring final;
  bool itself = false;
  bool link = false;
};

OpenedEntry Open(const std::wstring& path, const std::wstring& parentFinal, const wchar_t* name,
                 DWORD listedAttributes) {
  OpenedEntry entry;
  entry.handle = OpenEntry(path);
  if (entry.handle == INVALID_HANDLE_VALUE) return entry;
  entry.final = FinalPath(entry.handle);
  FILE_ATTRIBUTE_TAG_INFO tag = {};
  const bool opensLink = GetFileInformationByHandleEx(entry.handle, FileAttributeTagInfo, &tag,
                                                      sizeof tag) &&
                         IsLink(tag.FileAttributes);
  entry.itself = !parentFinal.empty() && !entry.final.empty()
                     ? SameText(entry.final, parentFinal + L"\\" + name)
                     : !IsLink(listedAttributes) || opensLink;
  entry.link = opensLink || IsLink(listedAttributes);
  return entry;
}

// One entry of a folder whose final path is parentFinal (empty for the scratch folder itself, or
// where Windows gives none), with the attributes its folder's listing gave.
void RemoveEntry(const std::wstring& path, const std::wstring& parentFinal, const wchar_t* name,
                 DWORD listedAttributes, Removal* removal) {
  OpenedEntry entry = Open(path, parentFinal, name, listedAttributes);
  const size_t linksBefore = removal->result->links.size();
  const int heldBefore = removal->held;
  if (entry.handle != INVALID_HANDLE_VALUE && entry.itself && !entry.link &&
      (listedAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    // Closed while its entries are listed and removed: Wine lists a folder only when no handle
    // that may remove it is open.
    const std::wstring final = entry.final;
    CloseHandle(entry.handle);
    RemoveEntries(path + L"\\", final, removal);
    entry = Open(path, parentFinal, name, listedAttributes);
    entry.itself = entry.itself && SameText(entry.final, final);
  }
  if (entry.handle == INVALID_HANDLE_VALUE) {
    if (!Gone(path)) removal->Held(path, GetLastError());
    return;
  }
  if (!entry.itself) {
    removal->result->links.push_back({path, Displayed(entry.final)});
  } else {
    MakeRemovable(entry.handle);
    if (!MarkRemoved(entry.handle)) {
      const DWORD error = GetLastError();
      // A folder that holds nothing but links left is left for them: trying again changes nothing.
      const bool forLinks =
          removal->held == heldBefore && removal->result->links.size() > linksBefore;
      if (!forLinks) removal->Held(path, error);
    }
  }
  CloseHandle(entry.handle);
}

// A part of a series' name: a character, or the number with at least this many digits.
struct NamePart {
  wchar_t character = 0;
  int digits = -1;  // -1: a character
};

// As ffmpeg reads a series' name; false when it holds no number or a '%' ffmpeg refuses.
bool ParseSeries(const std::wstring& name, std::vector<NamePart>* parts) {
  bool numbered = false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] != L'%') {
      parts->push_back({name[i], -1});
      continue;
    }
    int digits = 0;
    for (++i; i < name.size() && name[i] >= L'0' && name[i] <= L'9'; ++i) {
      digits = std::min(digits * 10 + (name[i] - L'0'), 1000);
    }
    if (i == name.size()) return false;
    if (name[i] == L'%') {
      parts->push_back({L'%', -1});
    } else if (name[i] == L'd') {
      parts->push_back({0, std::max(digits, 1)});
      numbered = true;
    } else {
      return false;
    }
  }
  return numbered;
}

// Whether a file's name is one of the series: a number is printed with at least its digits,
// zeros in front, and no zero in front of a longer one.
bool InSeries(const std::vector<NamePart>& parts, size_t part, const std::wstring& name,
              size_t at) {
  if (part == parts.size()) return at == name.size();
  const NamePart& p = parts[part];
  if (p.digits < 0) {
    return at < name.size() && std::towupper(name[at]) == std::towupper(p.character) &&
           InSeries(parts, part + 1, name, at + 1);
  }
  size_t end = at;
  while (end < name.size() && name[end] >= L'0' && name[end] <= L'9') ++end;
  for (size_t length = end - at; length >= static_cast<size_t>(p.digits); --length) {
    const bool printed = length == static_cast<size_t>(p.digits) || name[at] != L'0';
    if (printed && InSeries(parts, part + 1, name, at + length)) return true;
  }
  return false;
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
  List({folder, L"", kAll, &entries}, L"");
  return entries;
}

bool ListFolder(const std::wstring& folder, const std::wstring& skip, size_t most,
                std::vector<ScratchEntry>* entries) {
  entries->clear();
  if (List({folder, skip, most, entries}, L"")) return true;
  entries->clear();
  return false;
}

std::vector<FolderChange> FolderChanges(const std::vector<ScratchEntry>& before,
                                        const std::vector<ScratchEntry>& after) {
  std::map<std::wstring, const ScratchEntry*> earlier;
  for (const ScratchEntry& entry : before) earlier[entry.name] = &entry;
  std::vector<std::pair<std::wstring, FolderChange>> changes;
  for (const ScratchEntry& entry : after) {
    const auto found = earlier.find(entry.name);
    if (found == earlier.end()) {
      changes.push_back({entry.name, {ShownEntry(entry), "made"}});
      continue;
    }
    const ScratchEntry& old = *found->second;
    earlier.erase(found);
    const bool sameKind = old.isFolder == entry.isFolder && old.isLink == entry.isLink;
    const bool sameFile = entry.isFolder || (old.bytes == entry.bytes && old.written == entry.written);
    if (!sameKind || !sameFile) changes.push_back({entry.name, {ShownEntry(entry), "changed"}});
  }
  for (const auto& [name, entry] : earlier) changes.push_back({name, {ShownEntry(*entry), "removed"}});
  std::sort(changes.begin(), changes.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<FolderChange> shown;
  for (const auto& change : changes) shown.push_back(change.second);
  return shown;
}

std::wstring ShownEntry(const ScratchEntry& entry) {
  const std::wstring name = entry.isFolder ? entry.name + L"\\" : entry.name;
  return entry.isLink ? name + L" (a link, not followed)" : name;
}

ScratchRemoval RemoveScratchFolder(const std::wstring& folder) {
  const std::wstring root =
      !folder.empty() && folder.back() == L'\\' ? folder.substr(0, folder.size() - 1) : folder;
  for (int attempt = 0;; ++attempt) {
    ScratchRemoval result;
    Removal removal{&result};
    const DWORD attributes = GetFileAttributesW(root.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      RemoveEntry(root, L"", L"", attributes, &removal);
    }
    if (Gone(root)) {
      result = {};
      result.removed = true;
      return result;
    }
    if (result.left.empty()) {
      result.left = folder;
      result.error = result.links.empty() ? GetLastError() : 0;
    }
    // Links that Windows opens only as what they lead to stay so.
    const bool onlyLinks = removal.held == 0 && !result.links.empty();
    if (onlyLinks || attempt == kRemoveAttempts) return result;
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

bool SeriesFiles(const std::wstring& pattern, int64_t* count, uint64_t* bytes) {
  const size_t separator = pattern.find_last_of(L"\\/");
  const std::wstring folder = separator == std::wstring::npos ? L"" : pattern.substr(0, separator + 1);
  std::vector<NamePart> parts;
  if (folder.find(L'%') != std::wstring::npos ||
      !ParseSeries(pattern.substr(folder.size()), &parts)) {
    return false;
  }
  *count = 0;
  *bytes = 0;
  for (const WIN32_FIND_DATAW& entry : Entries(folder)) {
    if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
        !InSeries(parts, 0, entry.cFileName, 0)) {
      continue;
    }
    ++*count;
    *bytes += (static_cast<uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
  }
  return *count > 0;
}
