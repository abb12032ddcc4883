// An independent account of how a settings file's bytes become the 18 slots, worked over the whole
// file in memory. It walks the file in the same 511-byte windows the reader reads, since where a
// window ends decides how long lines split and whether a CR sees its LF. The comment marks and the
// limits are the tests' own (support/expected_limits.h); the hand-worked cases
// (settings_file_cases) hold the model to account.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "support/expected_limits.h"

inline std::vector<std::string> ModelSlots(const std::string& file) {
  constexpr size_t kWindow = kExpectedLongestText;
  constexpr size_t kSlots = kExpectedSlotCount;
  std::vector<std::string> slots;
  size_t start = 0;  // where the next read begins
  while (slots.size() < kSlots) {
    const size_t windowEnd = start + std::min(kWindow, file.size() - start);
    if (start == windowEnd || file[start] == '\0') break;

    size_t end = start;  // the value is file[start, end)
    while (end < windowEnd && file[end] != '\n' && file[end] != '\r' && file[end] != '\0') ++end;

    size_t next = end;  // a NUL or the window's end is not consumed
    if (end < windowEnd && file[end] == '\n') next = end + 1;
    if (end < windowEnd && file[end] == '\r') {
      next = (end + 1 < windowEnd && file[end + 1] == '\n') ? end + 2 : end + 1;
    }

    const std::string value = file.substr(start, end - start);
    start = next;
    const std::string_view marks = kExpectedCommentMarks;
    if (value.empty() || marks.find(value[0]) == marks.npos) slots.push_back(value);
  }
  slots.resize(kSlots);
  return slots;
}
