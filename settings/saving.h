// What Save writes and how it lands on disk, behind two functions so that the window does not
// depend on how a settings file is edited: the bytes with the window's values, and the file
// replaced by them. The window also checks the bytes it would save after every edit through these.
#pragma once

#include <string>
#include <string_view>

#include "engine/limits.h"

// One value as the user typed it, in the form the file holds: in the ANSI code page exactly, on
// one line, no longer than the plug-in reads. False, with the reason in words, otherwise.
bool ValueForFile(std::wstring_view typed, std::string* ansi, std::wstring* problem);

// The file's bytes with every slot holding values[slot]: only the value lines whose value changes
// are rewritten, each keeping its line end; comment lines, the order of lines and every other byte
// stay. Slots the file has no value line for get new lines at its end. False, with the reason,
// when a changed slot's value line cannot be rewritten on its own (it is the rest of a cut line).
bool ComposeSaved(std::string_view file, const std::string (&values)[kSlotCount],
                  std::string* bytes, std::wstring* problem);

// Replaces the file at path (or makes it) with bytes, atomically: the bytes are written and
// flushed into a new file beside it, which then takes its place; the previous file is kept as
// path + kPreviousSuffix, which the plug-in does not read. False, with the reason, and the old
// file as it was, when any step fails.
inline constexpr const wchar_t* kPreviousSuffix = L".previous";
bool WriteSaved(const std::wstring& path, const std::string& bytes, std::wstring* problem);
