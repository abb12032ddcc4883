// What the preview reports for files without mistakes: slots, jobs, command lines, and the cases
// where the plug-in reads nothing or gives up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generation_under_test.h"
#include "preview_run.h"
#include "support/files.h"
#include "support/paths.h"

namespace {

// A run of blanks counts as one separator, so the padding between columns gives no empty token: "
// a   b " becomes {"a", "b"}. An empty or blank line gives no tokens.
std::vector<std::string> Tokens(const std::string& line) {
  std::vector<std::string> tokens;
  size_t start = line.find_first_not_of(' ');
  while (start != std::string::npos) {
    const size_t end = line.find(' ', start);
    // For the last token `end` can be npos; npos - start is then a huge count, which substr cuts
    // to the rest of the line.
    tokens.push_back(line.substr(start, end - start));
    start = end == std::string::npos ? end : line.find_first_not_of(' ', end);
  }
  return tokens;
}

TEST(PreviewCleanFile, GivesTheExactCommandLinesAndNoWarning) {
  const std::string folder = MakeTestFolder();
  const std::string enc = EncoderFolder();
  ASSERT_TRUE(WriteSettings(folder, CleanSettings(enc)));
  const PreviewReport report =
      RunPreview({"--save", folder + "clip.avi", "--flags", "3", "--width", "320", "--height", "240",
                  "--rate", "30000/1001", "--audio-rate", "44100", "--channels", "6"});
  ASSERT_EQ(report.run.exitCode, 0u) << report.run.err;
  EXPECT_TRUE(report.Warnings().empty()) << report.run.out;
  EXPECT_NE(report.LineWith("settings file: \"Redavuva.txt\""), "") << report.run.out;

  // The sample format follows the bitness of the plug-in: s16le for 32, f32le otherwise. The
  // options follow the input argument with no separator of their own, so the blank comes from "
  // -c:a flac" itself, and the output name is "out-" + "clip" + ".flac".
  const std::string audio =
      kGenerationBits == 32
          ? "\"" + enc + "ffmpeg.exe\" -y -f s16le -acodec pcm_s16le -ac 6 -ar 44100 -i \"-\""
                         " -c:a flac \"out-clip.flac\""
          : "\"" + enc + "ffmpeg.exe\" -y -f f32le -acodec pcm_f32le -ac 6 -ar 44100 -i \"-\""
                         " -c:a flac \"out-clip.flac\"";
  const std::string video =
      kGenerationBits == 32
          ? "\"" + enc + "ffmpeg.exe\" -y -f rawvideo -vcodec rawvideo -pix_fmt bgr24 -s 320x240"
                         " -r 30000/1001 -i \"-\" -c:v ffv1 \"clip.mkv\""
          : "\"" + enc + "ffmpeg.exe\" -y -f rawvideo -vcodec rawvideo -pix_fmt rgba64le"
                         " -s 320x240 -r 30000/1001 -i \"-\" -c:v ffv1 \"clip.mkv\"";
  // Comparing the whole map also proves that jobs 1, 3 and 4, whose slots are unset, print no
  // command line.
  const std::map<int, std::string> expected = {{0, audio}, {2, video}};
  EXPECT_EQ(report.CommandLines(), expected);
}

TEST(PreviewCleanFile, ListsEverySlotWithItsValueLineFileLineAndValue) {
  const std::string folder = MakeTestFolder();
  const std::string enc = EncoderFolder();
  ASSERT_TRUE(WriteSettings(folder, CleanSettings(enc)));
  const PreviewReport report = RunPreview({"--save", folder + "clip.avi"});
  ASSERT_EQ(report.run.exitCode, 0u) << report.run.err;
  struct Slot {
    const char* meaning;
    std::vector<std::string> lead;  // value line, file line
    std::string value;
  };
  const Slot slots[] = {
      {"encoderDir", {"1", "2"}, "\"" + enc + "\""},
      {"postCommand", {"3", "4"}, "\"\""},
      {"job 0 (audio) options", {"4", "6"}, "\" -c:a flac\""},
      {"job 0 (audio) namePrefix", {"5", "7"}, "\"out-\""},
      {"job 2 (video) nameSuffix", {"12", "15"}, "\".mkv\""},
      {"job 4 (video) nameSuffix", {"18", "-"}, "\"\""},
  };
  for (const Slot& slot : slots) {
    const std::string line = report.LineWith("  " + std::string(slot.meaning) + "  ");
    const std::vector<std::string> tokens = Tokens(line);
    // LineWith gives "" for a slot that is not listed, and the iterators taken below need at least
    // two tokens, so the test must stop here.
    ASSERT_GE(tokens.size(), 3u) << slot.meaning << "\n" << report.run.out;
    EXPECT_EQ(std::vector<std::string>(tokens.begin(), tokens.begin() + 2), slot.lead)
        << line;
    EXPECT_NE(line.find("  " + slot.value), std::string::npos) << line;
  }
}

TEST(PreviewCleanFile, FlagsChooseTheJobsThatRun) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteSettings(folder, CleanSettings(EncoderFolder())));
  struct Case {
    const char* flags;
    std::vector<int> runs;
    const char* refused;  // a job that does not run, and why
    const char* reason;
  };
  // Flag value 1 sets bit 0 and asks for video, 2 sets bit 1 and asks for audio. The line in a
  // reason is the value line, comments not counted: 4 + 3k + 2 gives 9 for job 1 and 15 for job 3.
  // With flags 0, job 1 lacks both conditions and the report must join the two reasons.
  const Case cases[] = {
      {"1", {2}, "job 0 (audio)", "the flags do not ask for audio (bit 1)"},
      {"2", {0}, "job 2 (video)", "the flags do not ask for video (bit 0)"},
      {"3", {0, 2}, "job 3 (video)", "its nameSuffix (line 15) is empty"},
      {"0", {}, "job 1 (audio)",
       "its nameSuffix (line 9) is empty, and the flags do not ask for audio (bit 1)"},
  };
  for (const Case& c : cases) {
    const PreviewReport report = RunPreview({"--save", folder + "clip.avi", "--flags", c.flags});
    ASSERT_EQ(report.run.exitCode, 0u) << report.run.err;
    EXPECT_EQ(report.RunningJobs(), c.runs) << "flags " << c.flags;
    std::vector<int> logged;
    for (const auto& [k, line] : report.CommandLines()) logged.push_back(k);
    EXPECT_EQ(logged, c.runs) << "flags " << c.flags;
    const std::string line = report.LineWith(std::string("  ") + c.refused + ": ");
    EXPECT_NE(line.find(std::string("does not run: ") + c.reason), std::string::npos)
        << "flags " << c.flags << ": " << line;
  }
}

TEST(PreviewReadsNothing, WithoutASettingsFileNoJobRuns) {
  const std::string folder = MakeTestFolder();
  const PreviewReport report = RunPreview({"--save", folder + "clip.avi"});
  ASSERT_EQ(report.run.exitCode, 0u) << report.run.err;
  EXPECT_NE(report.LineWith("settings file: none matches Redavuva*.txt in " + folder), "")
      << report.run.out;
  EXPECT_TRUE(report.RunningJobs().empty());
  EXPECT_TRUE(report.CommandLines().empty());
  EXPECT_TRUE(report.Warnings().empty()) << report.run.out;
}

TEST(PreviewReadsNothing, SavePathLongerThanThePathBuffer) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteSettings(folder, CleanSettings(EncoderFolder())));
  std::string path = folder;
  // Pads the name so that the folder, the letters and the 4 bytes of ".avi" make 512 bytes, one
  // more than fits. The folder may take at most 508 bytes, or the unsigned subtraction wraps
  // around.
  path += std::string(512 - path.size() - 4, 'a') + ".avi";
  const PreviewReport report = RunPreview({"--save", path});
  ASSERT_EQ(report.run.exitCode, 0u) << report.run.err;
  EXPECT_TRUE(report.CommandLines().empty()) << report.run.out;
  ASSERT_EQ(report.Warnings().size(), 1u) << report.run.out;
  EXPECT_NE(report.Warnings()[0].find("save path is longer than 511 bytes"), std::string::npos);
}

// The plug-in cannot enter a missing folder and reads the settings where the host happens to be.
TEST(PreviewReadsNothing, OutputFolderThatCannotBeEnteredLeavesTheCurrentFolder) {
  const std::string here = MakeTestFolder();
  ASSERT_TRUE(WriteSettings(here, CleanSettings(EncoderFolder())));
  // The second argument makes `here` the program's current directory. The save folder does not
  // exist, so jobs 0 and 2 can only come from the settings file in `here`.
  const PreviewReport report = RunPreview({"--save", here + "missing\\clip.avi"}, here);
  ASSERT_EQ(report.run.exitCode, 0u) << report.run.err;
  EXPECT_NE(report.LineWith("settings file: \"Redavuva.txt\" in " + here), "") << report.run.out;
  EXPECT_EQ(report.RunningJobs(), (std::vector<int>{0, 2}));
  ASSERT_EQ(report.Warnings().size(), 1u) << report.run.out;
  EXPECT_NE(report.Warnings()[0].find("missing\\\" cannot be entered"), std::string::npos);
}

// A video job whose frames cannot be sent ends the export: nothing after it runs.
TEST(PreviewAbandonedExport, UnusableFrameSizeStopsAtTheVideoJob) {
  const std::string folder = MakeTestFolder();
  std::vector<std::string> settings = CleanSettings(EncoderFolder());
  // With a post-command set, its "does not run" below is due to the abandoned export and not to an
  // empty slot.
  settings[3] = "post.cmd";
  settings.insert(settings.end(), {" -c:v ffv1", "", ".avi"});  // job 3
  ASSERT_TRUE(WriteSettings(folder, settings));
  const PreviewReport report = RunPreview({"--save", folder + "clip.avi", "--width", "0"});
  ASSERT_EQ(report.run.exitCode, 0u) << report.run.err;
  // Job 2 is still reported as running, for the export ends inside it. Job 3 has a name suffix, so
  // only the abandoned export keeps it out.
  EXPECT_EQ(report.RunningJobs(), (std::vector<int>{0, 2}));
  EXPECT_NE(report.LineWith("  job 3 (video): is not reached"), "") << report.run.out;
  EXPECT_NE(report.LineWith("then: <ABORT in 2> clip"), "") << report.run.out;
  EXPECT_NE(report.LineWith("post-command: does not run"), "") << report.run.out;
}

TEST(PreviewEncoder, EmptyEncoderDirIsLookedUpOnThePath) {
  const std::string folder = MakeTestFolder();
  std::vector<std::string> settings = CleanSettings("");
  ASSERT_TRUE(WriteSettings(folder, settings));
  const std::string enc = EncoderFolder();
  char saved[32768];
  const DWORD length = GetEnvironmentVariableA("PATH", saved, sizeof saved);
  // The call returns 0 on failure and the size it needs when the buffer is too small. `saved` must
  // hold the full value, since it is written back below.
  ASSERT_TRUE(length > 0 && length < sizeof saved);
  SetEnvironmentVariableA("PATH", (std::string(saved) + ";" + enc).c_str());
  const PreviewReport found = RunPreview({"--save", folder + "clip.avi"});
  // The old PATH must be back before the second run, which expects the encoder not to be found.
  // That run needs a machine whose own PATH has no ffmpeg.exe.
  SetEnvironmentVariableA("PATH", saved);
  EXPECT_TRUE(found.Warnings().empty()) << found.run.out;
  EXPECT_NE(found.LineWith("finds " + enc + "ffmpeg.exe"), "") << found.run.out;

  const PreviewReport missing = RunPreview({"--save", folder + "clip.avi"});
  ASSERT_EQ(missing.Warnings().size(), 1u) << missing.run.out;
  EXPECT_NE(missing.Warnings()[0].find("ffmpeg.exe is not found on the PATH"), std::string::npos);
}

TEST(PreviewUsage, ErrorsExitWithTwo) {
  const std::string folder = MakeTestFolder();
  // In turn: no option at all, no save path, two options the preview refuses, flags that are not a
  // number, and an option refused in this bitness.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--flags", "3"},
      {"--save", folder + "clip.avi", "--plugin", PluginPath()},
      {"--save", folder + "clip.avi", "--pattern", "bars"},
      {"--save", folder + "clip.avi", "--flags", "three"},
      {"--save", folder + "clip.avi", kGenerationBits == 32 ? "--field36" : "--frame-bytes", "1"},
  };
  for (const std::vector<std::string>& options : cases) {
    const PreviewReport report = RunPreview(options);
    EXPECT_EQ(report.run.exitCode, 2u) << report.run.out;
    EXPECT_TRUE(report.lines.empty()) << report.run.out;
    EXPECT_NE(report.run.err.find("see --help"), std::string::npos) << report.run.err;
  }
}

}  // namespace
