// The check's output, one line at a time. On a console the text goes out as UTF-16
// (WriteConsoleW), whatever the console's own code page; redirected into a file or a pipe it goes
// out as UTF-8 with CR LF line ends, so the same run gives the same bytes everywhere.
#pragma once

#include <string>
#include <string_view>

#include "check/text.h"

enum class Channel { Out, Err };

// A line already in its shown form.
void Emit(std::wstring_view line, Channel channel = Channel::Out);
// 8-bit text in the ANSI code page: settings values, command lines, the check's own words.
void Say(std::string_view ansiLine, Channel channel = Channel::Out);
// Text that Windows gives as UTF-16: paths of the scratch folder, arguments.
void SayWide(std::wstring_view line, Channel channel = Channel::Out);
// Text that ffmpeg writes: UTF-8.
void SayUtf8(std::string_view utf8Line, Channel channel = Channel::Out);

// True when standard output is a console, where a progress line can be redrawn in place.
bool OutputIsConsole();
// Draws a progress line in place on the console, over the one before; an empty line clears it.
void ShowInPlace(std::wstring_view line);
