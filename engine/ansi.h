// UTF-16 text in the ANSI code page exactly: every later use of such a text (folders, files,
// command lines) reads 8-bit text in that page, and a look-alike (a full-width quote or backslash,
// a yen sign under 932) would name another folder, file or argument.
#pragma once

#include <windows.h>

// Writes the NUL-terminated text into out and gives out; null when it does not fit, or when the
// page lacks a character of it. The text is read only once the page is known.
[[gnu::always_inline]] inline const char* ExactAnsiFromWide(const wchar_t* const& text, char* out,
                                                            int capacity) {
  // A UTF-8 ANSI page holds every character; it accepts no best-fit flag nor default-char flag.
  const bool utf8 = GetACP() == CP_UTF8;
  BOOL usedDefault = FALSE;
  const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  const int bytes = WideCharToMultiByte(CP_ACP, flags, text, -1, out, capacity, nullptr,
                                        utf8 ? nullptr : &usedDefault);
  return bytes > 0 && !usedDefault ? out : nullptr;
}
