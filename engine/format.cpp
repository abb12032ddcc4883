/*
 * Expands a pattern in one pass, sending each character through Output, which drops what doesn't
 * fit and records the loss. The argument's text pointer, not the letter after '%', decides between
 * text and number.
 */
#include "engine/format.h"

namespace {

struct Output {
  char* out;
  int capacity;
  int length;
  bool cut;

  void Put(char c) {
    // One byte stays free for the NUL: with capacity 4, three characters fit and a fourth sets
    // cut.
    if (length + 1 < capacity) {
      out[length++] = c;
    } else {
      cut = true;
    }
  }
};

void PutNumber(Output* o, int32_t number) {
  char digits[kLongestNumber];
  int count = 0;
  // Work with the negative magnitude so that INT32_MIN needs no special case.
  int32_t rest = number < 0 ? number : -number;
  do {
    // The remainder is zero or negative here: -42 gives '2', then '4', and the loop below reverses
    // them.
    digits[count++] = static_cast<char>('0' - rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (number < 0) o->Put('-');
  while (count > 0) o->Put(digits[--count]);
}

}  // namespace

bool FormatLine(char* out, int capacity, const char* pattern, const FormatArg* args, int argCount) {
  Output o{out, capacity, 0, false};
  int next = 0;
  for (const char* p = pattern; *p != '\0'; ++p) {
    // Once the arguments run out, a placeholder is copied as plain text.
    if (p[0] == '%' && (p[1] == 's' || p[1] == 'd') && next < argCount) {
      const FormatArg& arg = args[next++];
      if (arg.text != nullptr) {
        for (const char* t = arg.text; *t != '\0'; ++t) o.Put(*t);
      } else {
        PutNumber(&o, arg.number);
      }
      ++p;
    } else {
      o.Put(*p);
    }
  }
  out[o.length] = '\0';
  return !o.cut;
}
