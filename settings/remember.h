// What the settings window remembers between runs, under a key of HKEY_CURRENT_USER: the recent
// folders, the request and the window's place.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "settings/session.h"

inline constexpr size_t kRecentFolders = 10;

struct Remembered {
  std::vector<std::wstring> recent;  // the newest first
  Request request;
  bool placed = false;
  WINDOWPLACEMENT placement = {};
};

// Defaults for whatever is not stored (or for an empty key).
Remembered Recall(const std::wstring& key);
void Store(const std::wstring& key, const Remembered& remembered);

// The folder first, without a second copy of it (letter case aside), and no more than kept.
void AddRecent(std::vector<std::wstring>* recent, const std::wstring& folder);
// The folder out of the list (letter case aside); false when it was not there.
bool RemoveRecent(std::vector<std::wstring>* recent, const std::wstring& folder);
