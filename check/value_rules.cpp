/*
 * Tests on the bytes of one value, which keep nothing between calls and touch no file or share.
 * The path tests judge by the leading characters alone, so a name that IsNetworkPath accepts
 * passes IsAbsolutePath too.
 */
#include "check/value_rules.h"

#include <windows.h>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

bool LooksLikeUtf8(const std::string& value) {
  bool wide = false;
  for (char c : value) wide = wide || static_cast<unsigned char>(c) >= 0x80;
  if (!wide) return false;
  // The flag makes a malformed sequence fail with 0: a lone byte E9 is refused, the pair C3 A9
  // passes.
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, value.data(),
                             static_cast<int>(value.size()), nullptr, 0) > 0;
}

bool LooksLikeOptions(const std::string& value) {
  // Adding to i, not subtracting from the unsigned size, keeps values under three bytes from
  // wrapping round.
  for (size_t i = 0; i + 2 < value.size(); ++i) {
    if (IsBlank(value[i]) && value[i + 1] == '-' && IsLetter(value[i + 2])) return true;
  }
  return false;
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
