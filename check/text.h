// Settings text and the check's words between their forms. Settings text is 8-bit in the ANSI code
// page, as the plug-in reads it, and is shown decoded in that code page: a control byte, or a byte
// that is not text there, shows as <XX>. The console and the settings window show what these give.
#pragma once

#include <string>
#include <string_view>

// How a text in the ANSI code page shows, escapes included.
std::wstring ShownFromAnsi(std::string_view text);
// Text from Windows or ffmpeg, with its control characters shown as escapes.
std::wstring ShownFromWide(std::wstring_view text);

std::wstring WideFromAnsi(std::string_view text);
std::wstring WideFromUtf8(std::string_view text);
// In the ANSI code page exactly, as the plug-in converts a path; false when a character has no
// exact form there.
bool AnsiFromWide(std::wstring_view text, std::string* ansi);
