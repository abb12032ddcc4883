// The program's own arguments as UTF-16, so that non-ASCII paths survive, and the conversions
// from them to 8-bit text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The arguments after the program name, from the wide command line.
std::vector<std::wstring> WideArguments();

std::string ToUtf8(std::wstring_view text);

// In the ANSI code page, as an 8-bit host would hand the text on.
std::string ToAnsi(std::wstring_view text);
