/*
 * Turns option text into numbers and bytes through one digit decoder shared by decimal and hex.
 * ParseRate goes through ParseInt32 to ParseNumber32, where sign and range are checked. Text that
 * can't be read in full gives false, though ParseRate may have set num by then.
 */
#include "common/parse.h"

namespace {

int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

}  // namespace

bool ParseNumber32(std::string_view text, uint32_t* bits) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  // More than two characters must remain, so a bare "0x" stays decimal and fails at the 'x'.
  if (text.size() - i > 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i == text.size()) return false;
  uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i], base);
    if (digit < 0) return false;
    magnitude = magnitude * base + digit;
    // Tested after each digit, so magnitude is at most UINT32_MAX before the next step and the
    // 64-bit product can't overflow.
    if (magnitude > UINT32_MAX) return false;
  }
  // The lowest value let through is -2147483648. Negation wraps in 64 bits and the cast keeps the
  // low half, so "-1" gives 0xFFFFFFFF.
  if (negative && magnitude > 0x80000000u) return false;
  *bits = static_cast<uint32_t>(negative ? 0 - magnitude : magnitude);
  return true;
}

bool ParseInt32(std::string_view text, int32_t* value) {
  uint32_t bits = 0;
  if (!ParseNumber32(text, &bits)) return false;
  *value = static_cast<int32_t>(bits);
  return true;
}

bool ParseRate(std::string_view text, int32_t* num, int32_t* den) {
  const size_t slash = text.find('/');
  if (slash == std::string_view::npos) return false;
  return ParseInt32(text.substr(0, slash), num) && ParseInt32(text.substr(slash + 1), den);
}

bool ParseHexBytes(std::string_view text, std::string* bytes) {
  if (text.size() % 2 != 0) return false;
  std::string out;
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = DigitValue(text[i], 16);
    const int low = DigitValue(text[i + 1], 16);
    if (high < 0 || low < 0) return false;
    out.push_back(static_cast<char>(high * 16 + low));
  }
  *bytes = out;
  return true;
}
