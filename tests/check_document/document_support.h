// Settings documents made from bytes in memory, and what the engine's reader gives from bytes.
#pragma once

#include <string>
#include <vector>

#include "check/document.h"

struct Edit {
  int slot;
  std::string value;  // in the ANSI code page
};

SettingsDocument DocumentOf(const std::string& bytes);

// Applies every edit; a refused one fails the test.
void ApplyEdits(SettingsDocument* doc, const std::vector<Edit>& edits);

// The 18 slots the engine's reader fills from the bytes.
std::vector<std::string> EngineSlots(const std::string& bytes);

// The values the document shows.
std::vector<std::string> ShownValues(const SettingsDocument& doc);

// n bytes of letters and digits: no line end, no comment mark.
std::string Run(size_t n);
