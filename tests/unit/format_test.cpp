/*
 * Checks FormatLine's text and return value, first with room to spare, then with a buffer too
 * short for the line.
 */
#include "engine/format.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(FormatLine, NumbersAndTexts) {
  struct Case {
    int32_t number;
    // The "%d" text must come out as it is, not be read as a format.
    const char* text;
    const char* expected;
  } cases[] = {
      {0, "", "<0|>"},
      {-1, "a b", "<-1|a b>"},
      {INT32_MIN, "x", "<-2147483648|x>"},
      {INT32_MAX, "%d", "<2147483647|%d>"},
  };
  for (const Case& c : cases) {
    char out[64];
    const FormatArg args[] = {NumberArg(c.number), TextArg(c.text)};
    EXPECT_TRUE(FormatLine(out, sizeof out, "<%d|%s>", args, 2));
    EXPECT_STREQ(out, c.expected);
  }
}

TEST(FormatLine, CutsAtCapacityAndSaysSo) {
  char out[8];
  const FormatArg args[] = {TextArg("abcdefghij")};
  EXPECT_FALSE(FormatLine(out, sizeof out, "%s", args, 1));
  // Seven characters and the NUL fill the eight bytes.
  EXPECT_EQ(std::string(out), "abcdefg");
}

}  // namespace
