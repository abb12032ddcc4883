// init --force in a folder where a file cannot be moved out of the way (another program holds it
// open without letting it be renamed) or cannot take its .previous name: afterwards the preset is
// the only file the plug-in's search finds, or nothing is changed and init says so.
#include <gtest/gtest.h>

#include <map>

#include "check/check.h"
#include "check/cli.h"
#include "check/init.h"
#include "check/presets.h"
#include "check/text.h"
#include "support/case_name.h"
#include "support/files.h"
#include "tests/settings_edit/edit_support.h"

namespace {

constexpr char kPresetName[] = "h264-aac-mp4";
constexpr char kFfmpegDir[] = "C:\\ffmpeg\\bin\\";
// In a table of what a folder holds: a folder of that name, and the preset as init writes it.
constexpr char kFolder[] = "<folder>";
constexpr char kPreset[] = "<preset>";

using Contents = std::map<std::string, std::string>;

Contents ContentsOf(const std::string& folder, const std::string& preset) {
  Contents contents;
  for (const std::string& name : FolderEntries(folder)) {
    const std::string bytes = FolderExists(folder + name) ? kFolder : ReadBytes(folder + name);
    contents[name] = bytes == preset ? kPreset : bytes;
  }
  return contents;
}

struct ForcedInit {
  std::string name;
  Contents before;
  std::string heldOpen;  // held by another program while init runs; "" for none
  Contents after;        // empty: as before, and init refuses
};

const std::string kTarget = "Redavuva-h264-aac-mp4.txt";

const ForcedInit kForcedInits[] = {
    {"AnotherMatchHeldOpen",
     {{"Redavuva.txt", "old"}, {"Redavuva.txt.previous", "prev"}, {"Redavuva-x.txt", "x"}},
     "Redavuva-x.txt",
     {}},
    {"TheFirstMatchHeldOpen",
     {{"Redavuva.txt", "old"}, {"Redavuva.txt.previous", "prev"}, {"Redavuva-x.txt", "x"}},
     "Redavuva.txt",
     {}},
    {"ThePresetsOwnFileHeldOpen",
     {{kTarget, "mine"}, {"Redavuva.txt", "old"}, {"Redavuva.txt.previous", "prev"}},
     kTarget,
     {}},
    // A folder takes the place of nothing: it stays under the name it was held as.
    {"AFolderWhosePreviousNameIsTaken",
     {{"Redavuva-d.txt", kFolder}, {"Redavuva-d.txt.previous", "prev"}, {"Redavuva.txt", "old"}},
     "",
     {{kTarget, kPreset},
      {"Redavuva-d.txt.saving-previous", kFolder},
      {"Redavuva-d.txt.previous", "prev"},
      {"Redavuva.txt.previous", "old"}}},
    // Left held by an earlier init whose file could not take its .previous name: the only copy.
    {"AFileLeftHeldUnderThePresetsName",
     {{kTarget + ".saving-previous", "mine"}},
     "",
     {{kTarget, kPreset}, {kTarget + ".saving-previous", "mine"}}},
};

class InitForce : public testing::TestWithParam<ForcedInit> {};

void PrintTo(const ForcedInit& c, std::ostream* out) { *out << c.name; }

TEST_P(InitForce, LeavesThePresetAsTheOnlyMatchOrNothingChanged) {
  const ForcedInit& c = GetParam();
  const std::string folder = MakeTestFolder();
  for (const auto& [name, bytes] : c.before) {
    ASSERT_TRUE(bytes == kFolder ? CreateDirectoryA((folder + name).c_str(), nullptr)
                                 : WriteBytes(folder + name, bytes));
  }
  const ShippedPreset* preset = FindPreset(kPresetName);
  ASSERT_NE(preset, nullptr);
  ASSERT_EQ(preset->fileName, kTarget);
  std::string presetBytes;
  std::string problem;
  ASSERT_TRUE(AdaptPreset(*preset, kFfmpegDir, &presetBytes, &problem)) << problem;

  CheckOptions options;
  options.mode = Mode::Init;
  options.folder = WideFromAnsi(folder);
  options.preset = WideFromAnsi(kPresetName);
  options.ffmpegDir = WideFromAnsi(kFfmpegDir);
  options.force = true;
  HANDLE held = INVALID_HANDLE_VALUE;
  if (!c.heldOpen.empty()) {
    held = CreateFileA((folder + c.heldOpen).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
  }
  // The check after the writing enters the folder, as the plug-in does.
  char was[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, was);
  const int exitCode = RunInit(options);
  SetCurrentDirectoryA(was);
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);

  if (c.after.empty()) {
    EXPECT_EQ(exitCode, kUsageExit);
    EXPECT_EQ(ContentsOf(folder, presetBytes), c.before);
    return;
  }
  EXPECT_NE(exitCode, kUsageExit);
  EXPECT_EQ(Matches(folder), std::vector<std::string>{kTarget});
  EXPECT_EQ(ContentsOf(folder, presetBytes), c.after);
}

INSTANTIATE_TEST_SUITE_P(Init, InitForce, testing::ValuesIn(kForcedInits), CaseName());

}  // namespace
