/*
 * Builds, on first use, the table of settings files and the slot values each must give, which
 * serves to check both the reader and the in-memory model. The long cases turn on one rule: a read
 * takes at most 511 bytes and stops after a terminator, and whatever is left begins the next read
 * as if it were a new line. Run supplies their text, and LongLine adds a following line to show
 * that reading goes on in the right place.
 */
#include "settings_file_cases.h"

#include <string>

using namespace std::string_literals;

std::string Run(int n, int from) {
  static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string text;
  // Wraps after 36 characters, so Run(38) ends in "9ab". As 511 is not a multiple of 36, the
  // second window of a long run starts with 'h', not 'a', and a piece taken from the wrong place
  // shows.
  for (int i = 0; i < n; ++i) text += kAlphabet[(from + i) % 36];
  return text;
}

namespace {

// The reader is given no name and has to find the file itself, so both names must fit its search.
const char kPlain[] = "Redavuva.txt";
const char kSpaced[] = "Redavuva settings.txt";

// A line of the given length and terminator followed by "next", which must keep its place.
SettingsFileCase LongLine(int length, const std::string& terminator, const char* termName,
                          std::vector<std::string> leading) {
  // The vector is a copy, so the caller's list is untouched; "next" lands in the slot right after
  // the pieces of the long line.
  leading.push_back("next");
  return {std::to_string(length) + " bytes + " + termName + ", then a line", kSpaced,
          Run(length) + terminator + "next\r\n", leading};
}

std::vector<SettingsFileCase> BuildCases() {
  const std::string r511 = Run(511);
  const std::string r600 = Run(600);
  const std::string head600 = r600.substr(0, 511);
  const std::string rest600 = r600.substr(511);  // 89 bytes

  // With 510 bytes and CR LF, the window ends after the CR; the LF starts the next read and gives
  // an empty value. 511 bytes fill the window, so even a single LF does so. A comment of 600 bytes
  // loses its first 511, and the other 89 count as a value. A NUL ends its value, and the next
  // read stops there. Files with a NUL need the s suffix, or the string would end at it. The BOM
  // is a separate literal because \xBF would swallow the C that follows.
  std::vector<SettingsFileCase> cases = {
      {"CR LF", kPlain, "C:\\ff\\\r\n1\r\npost\r\n", {"C:\\ff\\", "1", "post"}},
      {"LF only", kPlain, "C:\\ff\\\n1\npost\n", {"C:\\ff\\", "1", "post"}},
      {"CR only", kPlain, "C:\\ff\\\r1\rpost\r", {"C:\\ff\\", "1", "post"}},
      {"mixed terminators", kSpaced, "a\r\nb\nc\rd\n", {"a", "b", "c", "d"}},
      {"no final terminator", kPlain, "a\r\nb", {"a", "b"}},
      {"lone CR at the end", kPlain, "a\r", {"a"}},
      {"empty line in the middle", kPlain, "a\r\n\r\nc\r\n", {"a", "", "c"}},
      {"empty LF and CR lines", kPlain, "a\n\nc\r\rd", {"a", "", "c", "", "d"}},
      {"empty first line", kPlain, "\r\nb\r\n", {"", "b"}},
      {"only empty lines", kPlain, "\r\n\n\r", {"", "", ""}},
      {"CR CR LF", kPlain, "a\r\r\nb\r\n", {"a", "", "b"}},
      {"LF CR", kPlain, "a\n\rb\r\n", {"a", "", "b"}},

      LongLine(509, "\r\n", "CR LF", {Run(509)}),
      LongLine(509, "\n", "LF", {Run(509)}),
      LongLine(509, "\r", "CR", {Run(509)}),
      LongLine(510, "\r\n", "CR LF", {Run(510), ""}),  // the read ends between CR and LF
      LongLine(510, "\n", "LF", {Run(510)}),
      LongLine(510, "\r", "CR", {Run(510)}),
      LongLine(511, "\r\n", "CR LF", {r511, ""}),
      LongLine(511, "\n", "LF", {r511, ""}),
      LongLine(511, "\r", "CR", {r511, ""}),
      LongLine(600, "\r\n", "CR LF", {head600, rest600}),
      LongLine(600, "\n", "LF", {head600, rest600}),
      LongLine(600, "\r", "CR", {head600, rest600}),
      {"511 bytes + CR LF at the end", kPlain, r511 + "\r\n", {r511, ""}},
      {"511 bytes + LF at the end", kPlain, r511 + "\n", {r511, ""}},
      {"511 bytes + CR at the end", kPlain, r511 + "\r", {r511, ""}},
      {"511 bytes without terminator", kPlain, r511, {r511}},
      {"510 bytes + CR LF at the end", kPlain, Run(510) + "\r\n", {Run(510), ""}},
      {"1100 bytes: three pieces", kPlain, Run(1100) + "\r\n",
       {Run(1100).substr(0, 511), Run(1100).substr(511, 511), Run(1100).substr(1022)}},

      {"600 bytes, byte 512 is '#'", kPlain, head600 + "#" + rest600.substr(1) + "\r\nnext\r\n",
       {head600, "next"}},
      {"600 bytes, byte 512 is ':'", kPlain, head600 + ":" + rest600.substr(1) + "\nnext",
       {head600, "next"}},
      {"comment longer than 511 bytes", kSpaced, std::string("#") + Run(599) + "\r\nnext\r\n",
       {Run(599).substr(510), "next"}},

      {"comments take no slot", kPlain, "# head\r\n:colon\r\nA\r\n#\r\n:\r\nB\r\n", {"A", "B"}},
      {"marker after the first byte", kPlain, " #x\r\n :y\r\na#b\r\nc:d\r\n",
       {" #x", " :y", "a#b", "c:d"}},
      {"blanks kept", kPlain, "  a  \r\n\tb \t\r\n ", {"  a  ", "\tb \t", " "}},
      {"UTF-8 BOM is part of the first value", kPlain, "\xEF\xBB\xBF" "C:\\ff\\\r\n0\r\n",
       {"\xEF\xBB\xBF" "C:\\ff\\", "0"}},
      {"UTF-8 BOM before '#'", kPlain, "\xEF\xBB\xBF# no comment\r\n",
       {"\xEF\xBB\xBF# no comment"}},

      {"NUL mid-line", kPlain, "first\r\nab\0cd\r\nlast\r\n"s, {"first", "ab"}},
      {"NUL at a line start", kPlain, "first\r\n\0second\r\nthird\r\n"s, {"first"}},
      {"NUL first in the file", kPlain, "\0a\r\nb\r\n"s, {}},
      {"NUL right after CR", kPlain, "a\r\0b\r\n"s, {"a"}},
      {"NUL in a comment", kPlain, "#c\0x\r\nb\r\n"s, {}},

      {"empty file", kPlain, "", {}},
      {"comments only", kSpaced, "# one\r\n:two\r\n#three", {}},
  };

  // Only 18 slots exist, so values 19 to 25 and the lines after the comment must not show up
  // anywhere.
  std::string many;
  std::vector<std::string> first18;
  for (int i = 1; i <= 25; ++i) {
    const std::string value = std::string("value ") + std::to_string(i);
    many += value + "\r\n";
    if (i <= 18) first18.push_back(value);
  }
  cases.push_back({"25 values, then a comment and more lines", kPlain,
                   many + "# after\r\nlate one\r\nlate two\r\n", first18});

  std::string mixed;
  std::vector<std::string> expected;
  for (int i = 1; i <= 20; ++i) {
    const std::string value = std::string("v") + std::to_string(i);
    mixed += std::string("# comment ") + std::to_string(i) + "\r\n" + value + "\n";
    if (i <= 18) expected.push_back(value);
  }
  cases.push_back({"18 values between 20 comments", kSpaced, mixed, expected});
  return cases;
}

}  // namespace

const std::vector<SettingsFileCase>& SettingsFileCases() {
  // Built once and kept until the program ends, so the returned reference stays valid for every
  // caller.
  static const std::vector<SettingsFileCase> cases = BuildCases();
  return cases;
}
