/*
 * Turns a settings struct's fixed-size slots into strings and compares them with a short expected
 * list. The strings from LoadSlots, made by SlotTexts, are what SlotsAre takes as actual, and
 * Escaped keeps odd bytes readable in its failure text.
 */
#include "slot_check.h"

#include <cstring>

#include "support/expected_limits.h"

std::vector<std::string> SlotTexts(const JobSettings& settings) {
  std::vector<std::string> texts;
  for (const auto& slot : settings.slot) texts.emplace_back(slot, strnlen(slot, sizeof slot));
  return texts;
}

std::vector<std::string> LoadSlots() {
  static JobSettings settings;
  std::memset(&settings, 'x', sizeof settings);
  LoadJobSettings(&settings);
  return SlotTexts(settings);
}

std::string Escaped(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    // The backslash is escaped as well, as \x5C, so that a literal backslash cannot be taken for
    // the start of an escape.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

testing::AssertionResult SlotsAre(const std::vector<std::string>& actual,
                                  const std::vector<std::string>& first) {
  if (actual.size() != static_cast<size_t>(kExpectedSlotCount)) {
    return testing::AssertionFailure() << actual.size() << " slots";
  }
  testing::AssertionResult result = testing::AssertionSuccess();
  bool ok = true;
  for (int i = 0; i < kExpectedSlotCount; ++i) {
    const std::string expected = i < static_cast<int>(first.size()) ? first[i] : std::string();
    if (actual[i] == expected) continue;
    // Only the first mismatch makes a new failure result; doing it again would drop the slots
    // already listed.
    if (ok) result = testing::AssertionFailure();
    ok = false;
    result << "\n  slot " << i << ": \"" << Escaped(actual[i]) << "\" (" << actual[i].size()
           << " bytes), expected \"" << Escaped(expected) << "\" (" << expected.size() << " bytes)";
  }
  return result;
}
