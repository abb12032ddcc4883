/*
 * The Say functions convert their text to its shown form and hand it to Emit, which asks whether
 * the handle has a console mode and so picks UTF-16 or UTF-8. Emit and ShowInPlace share
 * g_shownInPlace: a line for the console first wipes the progress line left there, so that the two
 * do not mix.
 */
#include "check/console.h"

#include <windows.h>

#include "common/text.h"

namespace {

HANDLE Handle(Channel channel) {
  return GetStdHandle(channel == Channel::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// The width of the progress line drawn last, which the next one must cover.
size_t g_shownInPlace = 0;

void Write(HANDLE out, std::wstring_view text) {
  DWORD written = 0;
  WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// Blanks the old line with as many spaces and goes back to its start, so a shorter line leaves no
// tail behind.
void ClearInPlace(HANDLE out) {
  if (g_shownInPlace == 0) return;
  Write(out, L"\r" + std::wstring(g_shownInPlace, L' ') + L"\r");
  g_shownInPlace = 0;
}

}  // namespace

void Emit(std::wstring_view line, Channel channel) {
  HANDLE out = Handle(channel);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  if (IsConsole(out)) {
    ClearInPlace(out);
    Write(out, line);
    Write(out, L"\r\n");
    return;
  }
  const std::string bytes = ToUtf8(line) + "\r\n";
  DWORD written = 0;
  WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void Say(std::string_view ansiLine, Channel channel) { Emit(ShownFromAnsi(ansiLine), channel); }

void SayWide(std::wstring_view line, Channel channel) { Emit(ShownFromWide(line), channel); }

void SayUtf8(std::string_view utf8Line, Channel channel) {
  Emit(ShownFromWide(WideFromUtf8(utf8Line)), channel);
}

bool OutputIsConsole() { return IsConsole(Handle(Channel::Out)); }

void ShowInPlace(std::wstring_view line) {
  HANDLE out = Handle(Channel::Out);
  if (!IsConsole(out)) return;
  ClearInPlace(out);
  Write(out, L"\r");
  Write(out, line);
  // An empty line stores 0, so the next clear writes nothing.
  g_shownInPlace = line.size();
}
