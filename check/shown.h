// Names and shown forms for the preview's report.
#pragma once

#include <string>

// "encoderDir", "subfolderFlag", "postCommand", "job 2 (video) options" and so on.
std::string SlotMeaning(int slot);

// "job 0 (audio)".
std::string JobName(int k);

// In quotes, control bytes as <hex>.
std::string Quoted(const char* text);

// Quoted, followed by the length when the value is long.
std::string ShownValue(const char* value);

// True when the text's last character, stepped through with CharNextA, is a folder separator.
bool EndsWithSeparator(const char* text);
