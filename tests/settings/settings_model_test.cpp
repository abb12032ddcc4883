// LoadJobSettings against an in-memory model of the rules, over files generated from a fixed seed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "scratch_folder.h"
#include "settings_file_cases.h"
#include "settings_model.h"
#include "slot_check.h"
#include "support/expected_limits.h"

namespace {

constexpr unsigned kSeed = 20240611;
constexpr int kFileCount = 4000;
constexpr int kWindow = kExpectedLongestText;  // what one read of the reader takes at the most

// The model is only worth comparing with once it gives the hand-worked results.
TEST(SettingsModel, ModelGivesTheWrittenOutSlots) {
  for (const SettingsFileCase& c : SettingsFileCases()) {
    SCOPED_TRACE(c.label);
    EXPECT_TRUE(SlotsAre(ModelSlots(c.bytes), c.firstSlots));
  }
}

int Pick(std::mt19937& rng, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(rng);
}

// Mostly lengths near the read window, where a line splits or a CR loses its LF.
int LineLength(std::mt19937& rng) {
  const int kind = Pick(rng, 0, 99);
  if (kind < 30) return Pick(rng, 0, 12);
  if (kind < 70) return Pick(rng, kWindow - 2, kWindow + 2);
  if (kind < 80) return Pick(rng, 2 * kWindow - 4, 2 * kWindow + 4);  // near two windows
  if (kind < 90) return Pick(rng, 13, kWindow - 3);
  return Pick(rng, kWindow + 3, 1700);
}

std::string Terminator(std::mt19937& rng) {
  static const char* const kTerminators[] = {"\r\n", "\r\n",   "\n",   "\n", "\r",
                                             "\r",   "\r\r\n", "\n\r", ""};
  return kTerminators[Pick(rng, 0, 8)];
}

std::string GenerateFile(std::mt19937& rng) {
  static const char kBody[] = "abcdefghXYZ0129 \t.\\#:";
  std::string file;
  const int lines = Pick(rng, 0, 30);
  for (int i = 0; i < lines; ++i) {
    std::string line;
    const int length = LineLength(rng);
    for (int j = 0; j < length; ++j) line += kBody[Pick(rng, 0, sizeof kBody - 2)];
    if (!line.empty() && Pick(rng, 0, 3) == 0) line[0] = Pick(rng, 0, 1) ? '#' : ':';
    // Markers where a later window begins make the rest of a long line a comment.
    for (int at : {kWindow - 1, kWindow, kWindow + 1, 2 * kWindow}) {
      if (at < static_cast<int>(line.size()) && Pick(rng, 0, 4) == 0)
        line[at] = Pick(rng, 0, 1) ? '#' : ':';
    }
    file += line + Terminator(rng);
  }
  if (!file.empty() && Pick(rng, 0, 9) == 0) {
    file[Pick(rng, 0, static_cast<int>(file.size()) - 1)] = '\0';
  }
  return file;
}

std::string Hex(const std::string& bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = bytes[i];
    out += kHex[c >> 4];
    out += kHex[c & 15];
    out += (i % 32 == 31) ? '\n' : ' ';
  }
  return out;
}

TEST(SettingsModel, ReaderAgreesWithModelOnGeneratedFiles) {
  ScratchFolder folder;
  ASSERT_TRUE(folder.entered());
  std::mt19937 rng(kSeed);
  const auto began = std::chrono::steady_clock::now();
  int mismatches = 0;
  for (int index = 0; index < kFileCount && mismatches < 3; ++index) {
    const std::string file = GenerateFile(rng);
    ASSERT_TRUE(WriteBytes("Redavuva.txt", file));
    const testing::AssertionResult same = SlotsAre(LoadSlots(), ModelSlots(file));
    if (!same) {
      ++mismatches;
      ADD_FAILURE() << "seed " << kSeed << ", file " << index << " (" << file.size()
                    << " bytes): reader vs model" << same.message() << "\nfile bytes:\n"
                    << Hex(file);
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  printf("%d generated files in %.1f s\n", kFileCount, seconds);
}

}  // namespace
