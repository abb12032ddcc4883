// The check's output, one line at a time. Settings text is 8-bit in the ANSI code page, as the
// plug-in reads it, and is shown decoded in that code page: a control byte, or a byte that is not
// text there, shows as <XX>. On a console the text goes out as UTF-16 (WriteConsoleW), whatever
// the console's own code page; redirected into a file or a pipe it goes out as UTF-8 with CR LF
// line ends, so the same run gives the same bytes everywhere.
#pragma once

#include <string>
#include <string_view>

enum class Channel { Out, Err };

// 8-bit text in the ANSI code page: settings values, command lines, the check's own words.
void Say(std::string_view ansiLine, Channel channel = Channel::Out);
// Text that Windows gives as UTF-16: paths of the scratch folder, arguments.
void SayWide(std::wstring_view line, Channel channel = Channel::Out);
// Text that ffmpeg writes: UTF-8.
void SayUtf8(std::string_view utf8Line, Channel channel = Channel::Out);

// How a text in the ANSI code page shows, escapes included.
std::wstring ShownFromAnsi(std::string_view text);

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);
// In the ANSI code page without look-alikes; false when a character has no exact form there.
bool AnsiFromWide(std::wstring_view text, std::string* ansi);
std::wstring WideFromAnsi(std::string_view text);
