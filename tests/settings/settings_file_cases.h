// Settings files written out byte for byte, each with the slots it must give.
#pragma once

#include <string>
#include <vector>

struct SettingsFileCase {
  std::string label;
  std::string fileName;
  std::string bytes;
  std::vector<std::string> firstSlots;  // every later slot is empty
};

const std::vector<SettingsFileCase>& SettingsFileCases();

// n bytes of a repeating letter-and-digit run, never a terminator or comment marker; `from` shifts
// the run so that neighbouring long lines differ.
std::string Run(int n, int from = 0);
