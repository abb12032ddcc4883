// Names and shown forms for the check's report.
#pragma once

#include <string>

// "encoderDir", "subfolderFlag", "postCommand", "job 2 (video) options" and so on.
std::string SlotMeaning(int slot);

// "job 0 (audio)".
std::string JobName(int k);

// "value line 4 (job 0 (audio) options)"; past the last slot, "(past the last slot, ignored)".
std::string ValueLineName(int valueLine);

// In double quotes, as it stands.
std::string Quoted(const std::string& text);

// Quoted, followed by the length when the value is long.
std::string ShownValue(const char* value);

// True when the text's last character, stepped through with CharNextA, is a folder separator.
bool EndsWithSeparator(const char* text);
