// The export log across exports: appending to what is there, a log another program holds open,
// exports that log nothing, and runs one after another in one folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generation_under_test.h"
#include "integration/encoder_record.h"
#include "integration/export_checks.h"
#include "integration/job_settings.h"
#include "support/case_name.h"
#include "support/files.h"
#include "support/held_log_cases.h"
#include "support/hostsim_run.h"
#include "support/paths.h"

namespace {

// One audio job: the cheapest export that logs a line.
JobTable OneAudioJob() { return OnlyJob(0, {"", "a_", ".wav"}); }

// The new command is joined straight to the unfinished text: no line break is put in front, and
// the old bytes stay as they were.
TEST(LogAcrossExports, NextLineFollowsALastLineWithoutLineEnd) {
  const std::string folder = MakeTestFolder();
  const JobTable jobs = OneAudioJob();
  ASSERT_TRUE(WriteSettings(folder, SettingsLines(DoubleDir(), "", "", jobs)));
  ASSERT_TRUE(WriteBytes(LogPath(folder), "cut short"));

  const ExportTrace trace =
      RunExport(SmallRequest({"--save", folder + "clip.avi", "--flags", "2"}));
  ASSERT_TRUE(ExportedCleanly(trace));
  EXPECT_EQ(trace.result, 1);
  EXPECT_EQ(ReadBytes(LogPath(folder)),
            "cut short" + ExpectedCommand(0, DoubleDir(), jobs[0], "clip") + "\r\n");
}

class HeldLog : public testing::TestWithParam<HeldLogCase> {};

// Another handle on the log must not change the export's outcome; the case only says whether the
// line gets in.
TEST_P(HeldLog, ExportGoesOnWhetherOrNotTheLineIsWritten) {
  const HeldLogCase& c = GetParam();
  const std::string folder = MakeTestFolder(c.name);
  const JobTable jobs = OneAudioJob();
  ASSERT_TRUE(WriteSettings(folder, SettingsLines(DoubleDir(), "", "", jobs)));
  ASSERT_TRUE(WriteBytes(LogPath(folder), "earlier\r\n"));
  // The held handle shares both reading and writing, so the cases differ only in the access it
  // holds. Windows checks that access against the sharing that the next opener allows, which
  // decides whether the log can be opened.
  HANDLE held = CreateFileA(LogPath(folder).c_str(), c.access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  const ExportTrace trace =
      RunExport(SmallRequest({"--save", folder + "clip.avi", "--flags", "2"}));
  // Closed before the first assertion, which could return early and leave the handle open, and
  // before the log is read back.
  CloseHandle(held);
  ASSERT_TRUE(ExportedCleanly(trace));
  EXPECT_EQ(trace.result, 1);
  EXPECT_EQ(ReadRecord(folder + "a_clip.wav").eof, "yes") << "the job ran to its end";
  const std::string line = ExpectedCommand(0, DoubleDir(), jobs[0], "clip");
  // The earlier line must survive in both outcomes.
  EXPECT_EQ(ReadBytes(LogPath(folder)),
            c.lineWritten ? LogBytes({"earlier", line}) : "earlier\r\n");
}

INSTANTIATE_TEST_SUITE_P(OtherHandle, HeldLog, testing::ValuesIn(kHeldLogCases), CaseName());

// The flags would admit audio and video jobs alike, so it is the empty table that leaves nothing
// to run. The log is created for jobs, not for the post-command.
TEST(LogAcrossExports, PostCommandWithoutEligibleJobRunsUnlogged) {
  const std::string folder = MakeTestFolder();
  const std::string post = DoubleCommand("post.out", " -fake-exit-at-once");
  ASSERT_TRUE(WriteSettings(folder, SettingsLines(DoubleDir(), "", post, JobTable{})));

  const ExportTrace trace =
      RunExport(SmallRequest({"--save", folder + "clip.avi", "--flags", "3"}));
  ASSERT_TRUE(ExportedCleanly(trace));
  EXPECT_EQ(trace.result, 1);
  EXPECT_TRUE(ReadRecord(folder + "post.out").present) << "the post-command ran";
  EXPECT_FALSE(FileExists(LogPath(folder)));
}

// Two exports share one folder and one log, with the settings rewritten between them. The
// differing results, 1 and then 0, show that the second run did not reuse the first run's
// settings.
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
  // The options change as well, so the second logged line proves that both the encoder folder and
  // the job were read again.
  jobs[0].options = " -ac 1";
  ASSERT_TRUE(WriteSettings(folder, SettingsLines(noEncoder, "", "", jobs)));
  // A new file name gives the second run its own base name, which tells the two runs apart in the
  // log.
  const ExportTrace second =
      RunExport(SmallRequest({"--save", folder + "take2.avi", "--flags", "3"}));
  ASSERT_TRUE(ExportedCleanly(second));
  EXPECT_EQ(second.result, 0);

  // The first line is built from a fresh job table, since jobs[0] now holds the edited options.
  // The failed run adds two lines: the command it tried, then the abort line with its base name.
  EXPECT_EQ(ReadBytes(LogPath(folder)),
            LogBytes({ExpectedCommand(0, DoubleDir(), OneAudioJob()[0], "clip"),
                      ExpectedCommand(0, noEncoder, jobs[0], "take2"), "<ABORT in 0> take2"}));
}

}  // namespace
