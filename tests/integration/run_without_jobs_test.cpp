// Exports that start nothing: no settings file, or a save path the plug-in must refuse.
#include <gtest/gtest.h>

#include <string>

#include "generation_under_test.h"
#include "support/files.h"
#include "support/hostsim_run.h"

namespace {

// The only host operation a run may make before any job is the 64-bit host's prepare(5, 10).
void ExpectOnlyPreparation(const ExportTrace& trace) {
  if (kGenerationBits == 64) {
    ASSERT_EQ(trace.calls.size(), 1u);
    EXPECT_EQ(trace.calls[0].op, "prepare");
    EXPECT_EQ(trace.calls[0].values, (std::vector<long long>{5, 10}));
  } else {
    EXPECT_TRUE(trace.calls.empty());
  }
}

TEST(RunWithoutJobs, NoSettingsFileCompletesInTheOutputFolderAndTouchesNothing) {
  const std::string folder = MakeTestFolder();
  const ExportTrace trace = RunExport({"--save", folder + "clip.avi", "--flags", "3"});
  ASSERT_TRUE(trace.parsed) << trace.run.err;
  EXPECT_EQ(trace.result, 1);
  ExpectOnlyPreparation(trace);
  EXPECT_TRUE(trace.requestUnchanged);
  EXPECT_EQ(trace.handlesBefore, trace.handlesAfter);
  EXPECT_EQ(trace.cwd + (trace.cwd.back() == '\\' ? "" : "\\"), folder);
  EXPECT_EQ(CountEntries(folder), 0);
}

TEST(RunWithoutJobs, SavePathLongerThanThePathBufferDoesNothingAndFails) {
  const std::string folder = MakeTestFolder();
  // A settings file that would make a folder and log a job, were it ever read.
  ASSERT_TRUE(WriteSettings(folder, {"", "make it", "", "", "", ".wav"}));
  for (size_t length : {512u, 600u}) {
    std::string path = folder;
    path += std::string(length - path.size() - 4, 'a') + ".avi";
    ASSERT_EQ(path.size(), length);
    const ExportTrace trace = RunExport({"--save", path, "--flags", "3"});
    ASSERT_TRUE(trace.parsed) << trace.run.err;
    EXPECT_EQ(trace.result, 0) << length;
    ExpectOnlyPreparation(trace);
    EXPECT_NE(trace.cwd + "\\", folder);
    EXPECT_EQ(trace.handlesBefore, trace.handlesAfter);
    EXPECT_EQ(CountEntries(folder), 1) << "only the settings file";
  }
}

TEST(RunWithoutJobs, LongestSavePathThatFitsIsUsed) {
  const std::string folder = MakeTestFolder();
  std::string path = folder;
  path += std::string(511 - path.size() - 4, 'b') + ".avi";
  ASSERT_EQ(path.size(), 511u);
  const ExportTrace trace = RunExport({"--save", path});
  ASSERT_TRUE(trace.parsed) << trace.run.err;
  EXPECT_EQ(trace.result, 1);
  EXPECT_EQ(trace.cwd + "\\", folder);
}

}  // namespace
