#include "check/value_rules.h"

#include <windows.h>

#include <vector>

#include "engine/naming.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (IsBlank(c) && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

bool LooksLikeUtf8(const std::string& value) {
  bool wide = false;
  for (char c : value) wide = wide || static_cast<unsigned char>(c) >= 0x80;
  if (!wide) return false;
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, value.data(),
                             static_cast<int>(value.size()), nullptr, 0) > 0;
}

bool NamesFormat(const std::string& options) {
  for (const std::string& word : Words(options)) {
    if (word == "-f") return true;
  }
  return false;
}

bool LooksLikeOptions(const std::string& value) {
  for (size_t i = 0; i + 2 < value.size(); ++i) {
    if (IsBlank(value[i]) && value[i + 1] == '-' && IsLetter(value[i + 2])) return true;
  }
  return false;
}

bool HasExtension(const std::string& name) {
  std::string copy = name;
  const char* extension = FindExtension(copy.data());
  return extension[0] == '.' && extension[1] != '\0';
}

bool LeavesFolder(const std::string& name) {
  if (name.empty()) return false;
  if (IsSeparator(name[0]) || IsAbsolutePath(name)) return true;
  const size_t scheme = SchemeLength(name);
  if (scheme > 0) {
    // A file: URL names a file; any other names a protocol's place, outside every folder.
    return _strnicmp(name.c_str(), "file:", 5) != 0 || scheme != 4 || LeavesFolder(name.substr(5));
  }
  // Components, stepped with CharNextA so that a double-byte character's trail byte is no
  // separator; ".." climbs one folder, and out of this one when it climbs more than it went in.
  int depth = 0;
  const char* start = name.c_str();
  for (const char* p = start;; p = CharNextA(p)) {
    if (*p == '\0' || IsSeparator(*p)) {
      const std::string part(start, static_cast<size_t>(p - start));
      if (part == "..") {
        if (--depth < 0) return true;
      } else if (!part.empty() && part != ".") {
        ++depth;
      }
      if (*p == '\0') return false;
      start = p + 1;
    }
  }
}

size_t SchemeLength(const std::string& name) {
  if (name.empty() || !IsLetter(name[0])) return 0;
  size_t i = 1;
  while (i < name.size() && (IsLetter(name[i]) || (name[i] >= '0' && name[i] <= '9') ||
                             name[i] == '+' || name[i] == '-' || name[i] == '.')) {
    ++i;
  }
  // One letter before the colon is a drive.
  return i >= 2 && i < name.size() && name[i] == ':' ? i : 0;
}

bool IsAbsolutePath(const std::string& name) {
  if (name.empty()) return false;
  if (IsSeparator(name[0])) return true;
  return name.size() >= 2 && IsLetter(name[0]) && name[1] == ':';
}

bool IsNetworkPath(const std::string& name) {
  if (name.size() < 3 || !IsSeparator(name[0]) || !IsSeparator(name[1])) return false;
  // \\?\ and \\.\ name local devices and paths, unless they go on to UNC.
  if (name[2] == '?' || name[2] == '.') {
    return name.size() >= 8 && _strnicmp(name.c_str() + 3, "\\UNC\\", 5) == 0;
  }
  return true;
}
