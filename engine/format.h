// Bounded formatting of the system's fixed templates: %s takes a text unchanged, %d a signed 32-bit
// number in decimal. Unlike wsprintfA it has no 1024-character limit and never writes past the
// buffer it is given.
#pragma once

#include <cstdint>

struct FormatArg {
  const char* text;  // null: the argument is the number
  int32_t number;
};

inline constexpr FormatArg TextArg(const char* text) { return {text, 0}; }
inline constexpr FormatArg NumberArg(int32_t number) { return {nullptr, number}; }

// The longest decimal int32, "-2147483648".
inline constexpr int kLongestNumber = 11;

// Writes the pattern with its placeholders replaced, in order, into out (always NUL-terminated).
// False when the result did not fit and was cut.
bool FormatLine(char* out, int capacity, const char* pattern, const FormatArg* args, int argCount);

// The longest line a pattern can produce when every text argument holds textMax bytes.
constexpr int LongestLine(const char* pattern, int textMax) {
  int length = 0;
  for (const char* p = pattern; *p != '\0'; ++p) {
    if (p[0] == '%' && (p[1] == 's' || p[1] == 'd')) {
      length += p[1] == 's' ? textMax : kLongestNumber;
      ++p;
    } else {
      ++length;
    }
  }
  return length;
}
