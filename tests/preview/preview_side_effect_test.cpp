// The preview starts, creates and writes nothing, for a file that makes the plug-in create a
// sub-folder, log a job, start the encoder and run a post-command that writes a file.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "generation_under_test.h"
#include "preview_run.h"
#include "support/files.h"
#include "support/hostsim_run.h"
#include "support/paths.h"

namespace {

std::set<std::string> Entries(const std::string& folder) {
  const std::vector<std::string> names = FolderEntries(folder);
  return std::set<std::string>(names.begin(), names.end());
}

// Sub-folder on, the encoder double for job 0, and a post-command that writes made.raw.
std::vector<std::string> BusySettings() {
  return {DoubleDir(), "1", Quote(HostSimPath()) + " expected --audio made.raw",
          " -c:a flac", "", ".flac"};
}

TEST(PreviewSideEffects, ControlExportDoesWhatThePreviewMustNot) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteSettings(folder, BusySettings()));
  const ExportTrace trace = RunExport({"--save", folder + "clip.avi", "--flags", "2"});
  ASSERT_TRUE(trace.parsed) << trace.run.err;
  ASSERT_EQ(trace.result, 1);
  EXPECT_TRUE(FolderExists(folder + "clip"));
  EXPECT_TRUE(FileExists(folder + Gen::kLogName));
  EXPECT_TRUE(FileExists(folder + "clip.flac"));
  EXPECT_TRUE(FileExists(folder + "made.raw"));
}

TEST(PreviewSideEffects, PreviewCreatesAndStartsNothing) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteSettings(folder, BusySettings()));
  const std::set<std::string> before = Entries(folder);
  const PreviewReport report = RunPreview({"--save", folder + "clip.avi", "--flags", "2"});
  ASSERT_EQ(report.run.exitCode, 0u) << report.run.err;
  EXPECT_EQ(report.RunningJobs(), (std::vector<int>{0})) << report.run.out;
  EXPECT_NE(report.LineWith("sub-folder: \"clip\" would be made"), "") << report.run.out;
  EXPECT_NE(report.LineWith("post-command: runs after the jobs"), "") << report.run.out;
  EXPECT_EQ(Entries(folder), before);
}

}  // namespace
