// Settings edits made from bytes in memory, and what the engine's reader gives from bytes.
#pragma once

#include <string>
#include <vector>

#include "check/settings_edit.h"

struct Edit {
  int slot;
  std::string value;  // in the ANSI code page
};

SettingsEdit SettingsEditOf(const std::string& bytes);

// Applies every edit; a refused one fails the test.
void ApplyEdits(SettingsEdit* doc, const std::vector<Edit>& edits);

// The 18 slots the engine's reader fills from the bytes.
std::vector<std::string> EngineSlots(const std::string& bytes);

// The values the settings edit shows.
std::vector<std::string> ShownValues(const SettingsEdit& doc);

// The plug-in's search in the folder (a path ending with a backslash), which matches long and 8.3
// short names.
std::vector<std::string> Matches(const std::string& folder);

// n bytes of letters and digits: no line end, no comment mark.
std::string Run(size_t n);
