#include "check/console.h"

#include <windows.h>

#include "common/text.h"

namespace {

// C0 and C1 controls have no shape: their bytes are shown instead.
bool IsControl(wchar_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

void AppendEscape(std::wstring* shown, unsigned value) {
  static const wchar_t kDigits[] = L"0123456789ABCDEF";
  *shown += L'<';
  if (value > 0xFF) {
    *shown += kDigits[(value >> 12) & 0xF];
    *shown += kDigits[(value >> 8) & 0xF];
  }
  *shown += kDigits[(value >> 4) & 0xF];
  *shown += kDigits[value & 0xF];
  *shown += L'>';
}

std::wstring EscapeControls(std::wstring_view text) {
  std::wstring shown;
  for (wchar_t c : text) {
    if (IsControl(c)) AppendEscape(&shown, c);
    else shown += c;
  }
  return shown;
}

std::wstring Widen(std::string_view text, UINT codePage) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int n = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
  std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), n);
  return wide;
}

void Emit(std::wstring_view line, Channel channel) {
  HANDLE out = GetStdHandle(channel == Channel::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  DWORD written = 0;
  if (GetConsoleMode(out, &mode)) {
    WriteConsoleW(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    WriteConsoleW(out, L"\r\n", 2, &written, nullptr);
    return;
  }
  const std::string bytes = ToUtf8(line) + "\r\n";
  WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

std::wstring ShownFromAnsi(std::string_view text) {
  std::wstring shown;
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const int length = IsDBCSLeadByte(c) && i + 1 < text.size() ? 2 : 1;
    wchar_t wide[2];
    const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data() + i, length,
                                      wide, 2);
    if (n == 1 && !IsControl(wide[0])) {
      shown += wide[0];
      i += length;
    } else {
      AppendEscape(&shown, c);
      ++i;
    }
  }
  return shown;
}

bool AnsiFromWide(std::wstring_view text, std::string* ansi) {
  ansi->clear();
  if (text.empty()) return true;
  const int length = static_cast<int>(text.size());
  BOOL lossy = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, nullptr, 0,
                                    nullptr, &lossy);
  if (n <= 0 || lossy) return false;
  ansi->assign(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, ansi->data(), n, nullptr,
                      &lossy);
  return !lossy;
}

std::wstring WideFromAnsi(std::string_view text) { return Widen(text, CP_ACP); }

void Say(std::string_view ansiLine, Channel channel) { Emit(ShownFromAnsi(ansiLine), channel); }

void SayWide(std::wstring_view line, Channel channel) { Emit(EscapeControls(line), channel); }

void SayUtf8(std::string_view utf8Line, Channel channel) {
  Emit(EscapeControls(Widen(utf8Line, CP_UTF8)), channel);
}
