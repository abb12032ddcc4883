/*
 * Loads and saves the window's remembered state as values of one registry key, and keeps the list
 * of recent folders in order. Store writes the values and Recall reads them back under the same
 * names, with kNumbers as the shared table for the numeric request fields. Recall starts from
 * defaults and replaces a part only when its stored value passes the checks, so a missing or
 * malformed value costs that part alone. AddRecent and RemoveRecent change just the list in
 * memory; Store has to be called to keep it.
 */
#include "settings/remember.h"

#include <cwchar>

namespace {

struct NumberValue {
  const wchar_t* name;
  int32_t Timeline::*field;
};

// Renaming a value here abandons what earlier runs stored under the old name.
const NumberValue kNumbers[] = {
    {L"Width", &Timeline::width},         {L"Height", &Timeline::height},
    {L"RateNum", &Timeline::rateNum},     {L"RateDen", &Timeline::rateDen},
    {L"AudioRate", &Timeline::audioRate}, {L"Channels", &Timeline::channels},
};

// Data longer than four bytes makes the query fail, and another type is refused, so the caller
// keeps its default.
bool ReadDword(HKEY key, const wchar_t* name, DWORD* value) {
  DWORD size = sizeof *value;
  DWORD type = 0;
  return RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) ==
             ERROR_SUCCESS &&
         type == REG_DWORD;
}

void WriteDword(HKEY key, const wchar_t* name, DWORD value) {
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// A string or a list of strings (REG_MULTI_SZ), as its characters.
bool ReadChars(HKEY key, const wchar_t* name, DWORD wanted, std::wstring* text) {
  DWORD size = 0;
  DWORD type = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != wanted) {
    return false;
  }
  // The size is in bytes. The extra character makes room for an odd count: 7 bytes need 4
  // characters, and 7 / 2 + 1 is 4.
  std::wstring chars(size / sizeof(wchar_t) + 1, L'\0');
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(chars.data()), &size) !=
      ERROR_SUCCESS) {
    return false;
  }
  // Stored terminators are still in the text; the callers deal with them.
  chars.resize(size / sizeof(wchar_t));
  *text = chars;
  return true;
}

}  // namespace

// Takes out every match, not just the first. The folder must not be a reference into the list,
// because erasing moves the elements under it.
bool RemoveRecent(std::vector<std::wstring>* recent, const std::wstring& folder) {
  bool removed = false;
  for (auto it = recent->begin(); it != recent->end();) {
    const bool same = _wcsicmp(it->c_str(), folder.c_str()) == 0;
    removed = removed || same;
    it = same ? recent->erase(it) : it + 1;
  }
  return removed;
}

void AddRecent(std::vector<std::wstring>* recent, const std::wstring& folder) {
  RemoveRecent(recent, folder);
  recent->insert(recent->begin(), folder);
  // An eleventh folder pushes out the oldest, at the back.
  if (recent->size() > kRecentFolders) recent->resize(kRecentFolders);
}

Remembered Recall(const std::wstring& keyName) {
  Remembered remembered;
  HKEY key = nullptr;
  if (keyName.empty() ||
      RegOpenKeyExW(HKEY_CURRENT_USER, keyName.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return remembered;
  }
  std::wstring chars;
  if (ReadChars(key, L"Recent", REG_MULTI_SZ, &chars)) {
    // An empty string ends the list: for "A\0B\0\0", at goes from 0 to 2 to 4 and stops there,
    // with A and B taken.
    for (size_t at = 0; at < chars.size() && chars[at] != L'\0';) {
      const size_t end = chars.find(L'\0', at);
      remembered.recent.push_back(chars.substr(at, end - at));
      at = end == std::wstring::npos ? chars.size() : end + 1;
    }
  }
  Timeline& numbers = remembered.request.numbers;
  for (const NumberValue& number : kNumbers) {
    DWORD value = 0;
    // Accepts 1 to 999999. A negative number stored as a DWORD comes back far above the limit and
    // is refused as well.
    if (ReadDword(key, number.name, &value) && value > 0 && value < 1000000) {
      numbers.*number.field = static_cast<int>(value);
    }
  }
  DWORD flags = 0;
  if (ReadDword(key, L"Flags", &flags)) numbers.flags = flags;
  if (ReadChars(key, L"SaveName", REG_SZ, &chars)) {
    // Cuts at the first NUL, since the stored size counts the terminator; an empty name leaves the
    // default.
    chars.resize(wcslen(chars.c_str()));
    if (!chars.empty()) remembered.request.saveName = chars;
  }
  DWORD size = sizeof remembered.placement;
  DWORD type = 0;
  // The placement counts only if type, size and its own length field all agree; its bytes may have
  // been overwritten even when placed ends up false.
  remembered.placed =
      RegQueryValueExW(key, L"Placement", nullptr, &type,
                       reinterpret_cast<BYTE*>(&remembered.placement), &size) == ERROR_SUCCESS &&
      type == REG_BINARY && size == sizeof remembered.placement &&
      remembered.placement.length == sizeof remembered.placement;
  RegCloseKey(key);
  return remembered;
}

void Store(const std::wstring& keyName, const Remembered& remembered) {
  HKEY key = nullptr;
  if (keyName.empty() || RegCreateKeyExW(HKEY_CURRENT_USER, keyName.c_str(), 0, nullptr, 0,
                                         KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return;
  }
  std::wstring list;
  for (const std::wstring& folder : remembered.recent) list += folder + L'\0';
  // The second NUL in a row closes the list. With no folders this is the only character, which
  // Recall reads as an empty list.
  list += L'\0';
  RegSetValueExW(key, L"Recent", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(list.c_str()),
                 static_cast<DWORD>(list.size() * sizeof(wchar_t)));
  const Timeline& numbers = remembered.request.numbers;
  for (const NumberValue& number : kNumbers) {
    WriteDword(key, number.name, static_cast<DWORD>(numbers.*number.field));
  }
  WriteDword(key, L"Flags", numbers.flags);
  const std::wstring& name = remembered.request.saveName;
  RegSetValueExW(key, L"SaveName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                 static_cast<DWORD>((name.size() + 1) * sizeof(wchar_t)));
  if (remembered.placed) {
    RegSetValueExW(key, L"Placement", 0, REG_BINARY,
                   reinterpret_cast<const BYTE*>(&remembered.placement),
                   sizeof remembered.placement);
  }
  RegCloseKey(key);
}
