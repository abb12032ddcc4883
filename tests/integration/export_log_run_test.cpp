// The export log across exports: appending to what is there, a log another program holds open,
// exports that log nothing, and runs one after another in one folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "job_settings_fixture.h"

namespace {

// One audio job: the cheapest export that logs a line.
JobTable OneAudioJob() {
  JobTable jobs;
  jobs[0] = {"", "a_", ".wav"};
  return jobs;
}

TEST(LogAcrossExports, NextLineFollowsALastLineWithoutLineEnd) {
  const std::string folder = MakeTestFolder();
  const JobTable jobs = OneAudioJob();
  ASSERT_TRUE(WriteSettings(folder, SettingsLines(DoubleDir(), "", "", jobs)));
  ASSERT_TRUE(WriteBytes(folder + LogName(), "cut short"));

  const ExportTrace trace =
      RunExport(SmallRequest({"--save", folder + "clip.avi", "--flags", "2"}));
  ASSERT_TRUE(ExportedCleanly(trace));
  EXPECT_EQ(trace.result, 1);
  EXPECT_EQ(ReadBytes(folder + LogName()),
            "cut short" + ExpectedCommand(0, DoubleDir(), jobs[0], "clip") + "\r\n");
}

struct HeldLogCase {
  const char* name;
  DWORD access;  // of the other program's handle, which shares read and write
  bool lineLost;
};

class HeldLog : public testing::TestWithParam<HeldLogCase> {};

// Names the case in test listings (the default prints its bytes).
void PrintTo(const HeldLogCase& c, std::ostream* out) { *out << c.name; }

// The plug-in shares its log handle for reading only, so any other writer makes its open fail.
TEST_P(HeldLog, ExportGoesOnWhetherOrNotTheLineIsWritten) {
  const HeldLogCase& c = GetParam();
  const std::string folder = MakeTestFolder(c.name);
  const JobTable jobs = OneAudioJob();
  ASSERT_TRUE(WriteSettings(folder, SettingsLines(DoubleDir(), "", "", jobs)));
  ASSERT_TRUE(WriteBytes(folder + LogName(), "earlier\r\n"));
  HANDLE held =
      CreateFileA((folder + LogName()).c_str(), c.access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  const ExportTrace trace =
      RunExport(SmallRequest({"--save", folder + "clip.avi", "--flags", "2"}));
  CloseHandle(held);
  ASSERT_TRUE(ExportedCleanly(trace));
  EXPECT_EQ(trace.result, 1);
  const std::vector<std::string> record = RecordLines(RecordPath(folder, "a_clip.wav"));
  EXPECT_NE(std::find(record.begin(), record.end(), "eof yes"), record.end())
      << "the job ran to its end";
  const std::string line = ExpectedCommand(0, DoubleDir(), jobs[0], "clip");
  EXPECT_EQ(ReadBytes(folder + LogName()),
            c.lineLost ? "earlier\r\n" : LogBytes({"earlier", line}));
}

INSTANTIATE_TEST_SUITE_P(OtherHandle, HeldLog,
                         testing::Values(HeldLogCase{"Writer", GENERIC_WRITE, true},
                                         HeldLogCase{"Reader", GENERIC_READ, false}),
                         [](const testing::TestParamInfo<HeldLogCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(LogAcrossExports, PostCommandWithoutEligibleJobRunsUnlogged) {
  const std::string folder = MakeTestFolder();
  const std::string post = "\"" + DoubleDir() + "ffmpeg.exe\" -fake-exit-at-once post.out";
  ASSERT_TRUE(WriteSettings(folder, SettingsLines(DoubleDir(), "", post, JobTable{})));

  const ExportTrace trace =
      RunExport(SmallRequest({"--save", folder + "clip.avi", "--flags", "3"}));
  ASSERT_TRUE(ExportedCleanly(trace));
  EXPECT_EQ(trace.result, 1);
  EXPECT_TRUE(FileExists(RecordPath(folder, "post.out"))) << "the post-command ran";
  EXPECT_FALSE(FileExists(folder + LogName()));
}

TEST(LogAcrossExports, SecondRunAppendsAndRereadsTheEditedSettings) {
  const std::string folder = MakeTestFolder();
  JobTable jobs = OneAudioJob();
  ASSERT_TRUE(WriteSettings(folder, SettingsLines(DoubleDir(), "", "", jobs)));
  const ExportTrace first =
      RunExport(SmallRequest({"--save", folder + "clip.avi", "--flags", "3"}));
  ASSERT_TRUE(ExportedCleanly(first));
  EXPECT_EQ(first.result, 1);

  // The edit points the encoder folder at one without an encoder, so the second run's job fails.
  const std::string noEncoder = MakeTestFolder("empty");
  jobs[0].options = " -ac 1";
  ASSERT_TRUE(WriteSettings(folder, SettingsLines(noEncoder, "", "", jobs)));
  const ExportTrace second =
      RunExport(SmallRequest({"--save", folder + "take2.avi", "--flags", "3"}));
  ASSERT_TRUE(ExportedCleanly(second));
  EXPECT_EQ(second.result, 0);

  EXPECT_EQ(ReadBytes(folder + LogName()),
            LogBytes({ExpectedCommand(0, DoubleDir(), OneAudioJob()[0], "clip"),
                      ExpectedCommand(0, noEncoder, jobs[0], "take2"), "<ABORT in 0> take2"}));
}

}  // namespace
