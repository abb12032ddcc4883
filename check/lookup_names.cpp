/*
 * Sorts Windows file names into kinds, turns them into full paths and reports what lies there.
 * KindOf decides how ComposedPath joins a name to a folder or to the output folder;
 * IsForeignNetworkPath then tells whether PresenceAt may be asked about the result. The output
 * folder stands in for the current folder throughout, and has to be a full path with a final
 * separator because names are appended to it directly. Text is walked with NextCharacter, so a
 * trail byte is not taken for a separator, dot or quote.
 */
#include "check/lookup_names.h"

#include <windows.h>

#include "check/text.h"
#include "common/paths.h"

namespace lookup {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Where the last part of a path begins: after its last \ or / (or, with colon, a drive's ':').
size_t LastPartStart(const std::string& path, bool colon) {
  size_t start = 0;
  for (size_t i = 0; i < path.size(); i = NextCharacter(path, i)) {
    // A path that ends in a separator gives its own size: "C:\a\" gives 5. FileNameOf then returns
    // "", and FolderPath sees that no backslash is needed.
    if (IsSeparator(path[i]) || (colon && path[i] == ':')) start = i + 1;
  }
  return start;
}

// The root of a full path: "C:" or "\\server\share".
std::string RootOf(const std::string& path) {
  if (KindOf(path) != NameKind::Network) return path.substr(0, 2);
  // For "\\server\share\x" the first round stops at the separator at 8, the second steps over it
  // and stops at 14, which leaves "\\server\share".
  size_t i = 2;
  for (int part = 0; part < 2 && i < path.size(); ++part) {
    if (part == 1) ++i;
    while (i < path.size() && !IsSeparator(path[i])) i = NextCharacter(path, i);
  }
  return path.substr(0, i);
}

bool SameRoot(const std::string& a, const std::string& b) {
  const std::string rootA = RootOf(a);
  const std::string rootB = RootOf(b);
  // Equal sizes let the loop index both roots with one counter.
  if (rootA.size() != rootB.size()) return false;
  for (size_t i = 0; i < rootA.size(); ++i) {
    if (LowerAscii(rootA[i]) != LowerAscii(rootB[i]) &&
        !(IsSeparator(rootA[i]) && IsSeparator(rootB[i]))) {
      return false;
    }
  }
  return true;
}

// The full path Windows makes of a path that is full already.
std::string Normalized(const std::string& path) {
  std::string full;
  // When the full path cannot be turned back into ANSI text, the path is returned as it came.
  return AnsiFromWide(FullPath(WideFromAnsi(path)), &full) ? full : path;
}

}  // namespace

size_t NextCharacter(const std::string& text, size_t i) {
  const size_t next = static_cast<size_t>(CharNextA(text.c_str() + i) - text.c_str());
  // CharNextA does not move past a terminating null, so stepping by one there keeps the callers'
  // loops from standing still.
  return next > i ? next : i + 1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool SameAscii(const std::string& text, const char* ascii) {
  size_t i = 0;
  for (; i < text.size() && ascii[i] != '\0'; ++i) {
    if (LowerAscii(text[i]) != LowerAscii(ascii[i])) return false;
  }
  // Both texts must end together, so a mere beginning such as "ffmpeg" does not equal
  // "ffmpeg.exe".
  return i == text.size() && ascii[i] == '\0';
}

bool LastPartHasDot(const std::string& name) {
  for (size_t i = LastPartStart(name, false); i < name.size(); i = NextCharacter(name, i)) {
    if (name[i] == '.') return true;
  }
  return false;
}

bool HasCharacter(const std::string& name, char c) {
  for (size_t i = 0; i < name.size(); i = NextCharacter(name, i)) {
    if (name[i] == c) return true;
  }
  return false;
}

std::string FileNameOf(const std::string& path) { return path.substr(LastPartStart(path, true)); }

std::string FolderPath(std::string folder) {
  // An empty folder stays empty; a backslash alone would turn "nowhere" into the root of a drive.
  if (!folder.empty() && LastPartStart(folder, false) != folder.size()) folder += '\\';
  return folder;
}

// The order of the tests matters: two leading separators are tried before one. "\x" is Rooted,
// "C:\x" DriveAbsolute, "C:x" DriveRelative and "..\x" CurrentRelative, while "..x" and a bare
// ".." fall through to Searched.
NameKind KindOf(const std::string& name) {
  const size_t n = name.size();
  if (n >= 2 && IsSeparator(name[0]) && IsSeparator(name[1])) {
    // \\?\C:\ and \\.\C:\ are local files; a server, \\?\UNC\ and other devices are not.
    const bool local = n >= 6 && (name[2] == '?' || name[2] == '.') && IsSeparator(name[3]) &&
                       IsLetter(name[4]) && name[5] == ':';
    return local ? NameKind::DriveAbsolute : NameKind::Network;
  }
  if (n >= 1 && IsSeparator(name[0])) return NameKind::Rooted;
  if (n >= 2 && IsLetter(name[0]) && name[1] == ':') {
    return n >= 3 && IsSeparator(name[2]) ? NameKind::DriveAbsolute : NameKind::DriveRelative;
  }
  if (n >= 2 && name[0] == '.' &&
      (IsSeparator(name[1]) || (n >= 3 && name[1] == '.' && IsSeparator(name[2])))) {
    return NameKind::CurrentRelative;
  }
  return NameKind::Searched;
}

bool OnOutputDrive(const std::string& name, const LookupSurroundings& around) {
  const std::string& output = around.outputFolder;
  return name.size() >= 2 && name[1] == ':' && output.size() >= 2 && output[1] == ':' &&
         LowerAscii(name[0]) == LowerAscii(output[0]);
}

// With output folder "D:\out\", "\x.exe" becomes "D:\x.exe", "D:x.exe" becomes "D:\out\x.exe" and
// "E:x.exe" becomes "E:\x.exe". Only the last two kinds use folder, which must end in a separator.
std::string ComposedPath(const std::string& name, NameKind kind, const std::string& folder,
                         const LookupSurroundings& around) {
  const std::string& output = around.outputFolder;
  switch (kind) {
    case NameKind::Rooted:
      return Normalized(RootOf(output) + name);
    case NameKind::DriveRelative:
      if (OnOutputDrive(name, around)) return Normalized(output + name.substr(2));
      // The editor's current folder on that drive: the root, unless it has gone elsewhere.
      return Normalized(name.substr(0, 2) + "\\" + name.substr(2));
    case NameKind::DriveAbsolute:
    case NameKind::Network:
      return Normalized(name);
    case NameKind::CurrentRelative:
    case NameKind::Searched:
      break;
  }
  return Normalized(folder + name);
}

bool IsForeignNetworkPath(const std::string& path, const LookupSurroundings& around) {
  return KindOf(path) == NameKind::Network && !(KindOf(around.outputFolder) == NameKind::Network &&
                                                SameRoot(path, around.outputFolder));
}

Presence PresenceAt(const std::string& path, size_t longest) {
  std::wstring wide = WideFromAnsi(path);
  const size_t length = wide.size();
  // The prefix lifts the MAX_PATH limit but also turns off Windows' own tidying of the path, so
  // path must be normalized already. The length was taken before, so the prefix does not count
  // against longest.
  if (length >= MAX_PATH) wide = L"\\\\?\\" + wide;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  // Any failure counts as Absent, including a path that may not be read.
  if (attributes == INVALID_FILE_ATTRIBUTES) return Presence::Absent;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Presence::Folder;
  return length > longest ? Presence::TooLong : Presence::File;
}

// With cmdQuotes, "C:\a;b";D:\c gives C:\a;b and D:\c; without, it is cut into three entries and
// the quotes stay on the first two.
std::vector<std::string> ListEntries(const std::string& list, bool cmdQuotes) {
  std::vector<std::string> entries;
  std::string entry;
  bool quoted = false;
  for (size_t i = 0;; i = NextCharacter(list, i)) {
    // The end of the list acts as a last ';', even inside an unclosed quote, so the final entry is
    // stored before the loop breaks.
    if (i >= list.size() || (list[i] == ';' && !quoted)) {
      if (!entry.empty()) entries.push_back(entry);
      entry.clear();
      if (i >= list.size()) break;
    } else if (cmdQuotes && list[i] == '"') {
      quoted = !quoted;
    } else {
      entry.append(list, i, NextCharacter(list, i) - i);
    }
  }
  return entries;
}

std::string FullFolder(const std::string& folder, const LookupSurroundings& around) {
  const NameKind kind = KindOf(folder);
  return FolderPath(ComposedPath(folder, kind, around.outputFolder, around));
}

std::string LongFileName(const std::string& path) {
  const std::wstring wide = WideFromAnsi(path);
  // With no buffer the call returns the size including the terminator; the second call returns the
  // length without it. So written must be below length, and anything else falls back to the name
  // as given.
  const DWORD length = GetLongPathNameW(wide.c_str(), nullptr, 0);
  std::wstring longPath(length, L'\0');
  const DWORD written = length > 0 ? GetLongPathNameW(wide.c_str(), longPath.data(), length) : 0;
  std::string ansi;
  if (written == 0 || written >= length) return FileNameOf(path);
  longPath.resize(written);
  return AnsiFromWide(longPath, &ansi) ? FileNameOf(ansi) : FileNameOf(path);
}

}  // namespace lookup
