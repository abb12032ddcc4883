#include "check/text.h"

#include <windows.h>

#include "engine/ansi.h"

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

std::wstring Widen(std::string_view text, UINT codePage) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int n = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
  std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), n);
  return wide;
}

// The bytes of the character that begins with this byte in the ANSI code page: a UTF-8 sequence
// under the UTF-8 page, a lead and a trail byte in a double-byte page.
size_t CharacterBytes(unsigned char lead, bool utf8) {
  if (!utf8) return IsDBCSLeadByte(lead) ? 2 : 1;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::wstring ShownFromAnsi(std::string_view text) {
  const bool utf8 = GetACP() == CP_UTF8;
  std::wstring shown;
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t wanted = CharacterBytes(c, utf8);
    const size_t length = i + wanted <= text.size() ? wanted : 1;
    wchar_t wide[2];
    const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data() + i,
                                      static_cast<int>(length), wide, 2);
    if ((n == 1 && !IsControl(wide[0])) || (n == 2 && IS_SURROGATE_PAIR(wide[0], wide[1]))) {
      shown.append(wide, static_cast<size_t>(n));
      i += length;
    } else {
      AppendEscape(&shown, c);
      ++i;
    }
  }
  return shown;
}

std::wstring ShownFromWide(std::wstring_view text) {
  std::wstring shown;
  for (wchar_t c : text) {
    if (IsControl(c)) AppendEscape(&shown, c);
    else shown += c;
  }
  return shown;
}

std::wstring WideFromAnsi(std::string_view text) { return Widen(text, CP_ACP); }

std::wstring WideFromUtf8(std::string_view text) { return Widen(text, CP_UTF8); }

bool AnsiFromWide(std::wstring_view text, std::string* ansi) {
  ansi->clear();
  if (text.empty()) return true;
  const std::wstring terminated(text);
  // No code page takes more than three bytes for one UTF-16 unit.
  std::string buffer(3 * text.size() + 1, '\0');
  const char* converted =
      ExactAnsiFromWide(terminated.c_str(), buffer.data(), static_cast<int>(buffer.size()));
  if (converted == nullptr) return false;
  ansi->assign(converted);
  return true;
}
