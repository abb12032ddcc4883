/*
 * Checks how the output name "clip" survives the quoting of a composed ffmpeg command line. Each
 * case fills four settings, has the generation compose the line, scans it and passes scan, text
 * and settings to ArgsOfName, whose verdict, blamed slot and files are compared.
 */
#include "check/job_output.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "check/generation.h"
#include "engine/jobs.h"

namespace {

// Picks the slots to fill and is also given to compose and ArgsOfName; all must agree, or the
// values land in another job's slots.
constexpr int kJob = 2;

struct Values {
  const char* encoderDir;
  const char* options;
  const char* prefix;
  const char* suffix;
};

JobSettings SettingsOf(const Values& v) {
  // Zeroing leaves the other slots empty, so only the four values vary; strcpy checks no length,
  // so each must fit its slot.
  JobSettings s = {};
  std::strcpy(s.slot[kEncoderDirSlot], v.encoderDir);
  std::strcpy(s.slot[OptionsSlot(kJob)], v.options);
  std::strcpy(s.slot[NamePrefixSlot(kJob)], v.prefix);
  std::strcpy(s.slot[NameSuffixSlot(kJob)], v.suffix);
  return s;
}

// Which value a split name is blamed on, and the files that ffmpeg writes of the name.
TEST(JobOutputName, SplitByTheValueThatDoesIt) {
  struct Case {
    Values values;
    bool asMeant;
    // A slot index, or -1 when the name is as meant.
    int splitBy;
    // The suffix "\" escapes the name's closing quote, giving clip"; an unclosed quote in the
    // options leaves no file.
    std::vector<std::string> files;
  } cases[] = {
      {{"C:\\ff\\", " -c:v ffv1", "", ".mkv"}, true, -1, {"clip.mkv"}},
      {{"C:\\ff\\", " -c:v ffv1 -metadata title=\"a b\"", "", ".mkv"}, true, -1, {"clip.mkv"}},
      {{"C:\\ff\\", " -c:v ffv1", "", ".mkv\" -f null \"x"}, false, NameSuffixSlot(kJob),
       {"clip.mkv"}},
      {{"C:\\ff\\", " -c:v ffv1", "\"..\\", ".mkv"}, false, NamePrefixSlot(kJob),
       {"..\\clip.mkv"}},
      {{"C:\\ff\\", " -c:v ffv1", "", "\\"}, false, NameSuffixSlot(kJob), {"clip\""}},
      {{"C:\\ff\\", " -c:v ffv1 -metadata title=\"x", "", ".mkv"}, false, OptionsSlot(kJob), {}},
      // encoderDir's own quotes turn the rest of the line inside out, not the options' closed
      // ones: the name is judged as written.
      {{"\"C:\\ff\\\"", " -c:v ffv1 -metadata title=\"a b\"", "", ".mkv"}, true, -1,
       {"clip.mkv"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.values.encoderDir) + " | " + c.values.options + " | " +
                 c.values.prefix + " | " + c.values.suffix);
    const JobSettings s = SettingsOf(c.values);
    CommandLine command;
    ThisGeneration().compose(kJob, s, "clip", UsualProject(), &command);
    const FfmpegLine scanned = ScanFfmpegLine(command.text);
    // A failure here ends the whole test, skipping later cases.
    ASSERT_TRUE(scanned.split);
    const NameArgs name = ArgsOfName(scanned, command.text, s, "clip", kJob);
    EXPECT_EQ(name.asMeant, c.asMeant);
    EXPECT_EQ(name.splitBy, c.splitBy) << name.how;
    // Comparing whole vectors checks count and order too.
    std::vector<std::string> files;
    for (const WrittenFile& file : name.files) files.push_back(file.path);
    EXPECT_EQ(files, c.files);
  }
}

}  // namespace
