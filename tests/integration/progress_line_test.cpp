// The stand-in host's progress line names each job by its number in the log, whichever jobs run,
// and its last line says what the export's result means.
#include <gtest/gtest.h>

#include <string>

#include "integration/export_checks.h"
#include "integration/job_settings.h"
#include "support/files.h"
#include "support/hostsim_run.h"
#include "support/paths.h"

namespace {

// A failed settings write is recorded without stopping the export, since a fatal assertion cannot
// be used in a function that returns a value.
ExportTrace ExportWithProgress(const JobTable& jobs) {
  const std::string folder = MakeTestFolder();
  EXPECT_TRUE(WriteSettings(folder, SettingsLines(DoubleDir(), "", "", jobs)));
  return RunExport(SmallRequest({"--save", folder + "clip.avi", "--progress", "--no-call-lines"}));
}

TEST(ProgressLine, NamesTheJobsAsTheLogNumbersThem) {
  JobTable jobs;
  // Jobs 0 and 2 stay unset, so numbering by running order would show 0 and 1 instead of 1 and 3.
  jobs[1] = {"", "", ".a1"};
  jobs[3] = {"", "", ".v3"};
  const ExportTrace trace = ExportWithProgress(jobs);
  ASSERT_TRUE(trace.parsed) << trace.run.err;
  ASSERT_EQ(trace.result, 1);
  const std::string& shown = trace.run.err;
  EXPECT_NE(shown.find("job 1 (audio)  "), std::string::npos) << shown;
  EXPECT_NE(shown.find("job 3 (video)  "), std::string::npos) << shown;
  // The blank after each number matches the label's form, so none of the idle jobs may appear
  // anywhere in the output.
  for (const char* other : {"job 0 ", "job 2 ", "job 4 ", "job ? "}) {
    EXPECT_EQ(shown.find(other), std::string::npos) << other << "\n" << shown;
  }
  // The leading newline requires the result to start a line of its own, not to trail the progress
  // text.
  EXPECT_NE(shown.find("\nresult 1: the export completed: every job that ran delivered its whole "
                       "stream and its ffmpeg ended"),
            std::string::npos)
      << shown;
}

TEST(ProgressLine, SaysWhatAnAbortedExportMeans) {
  JobTable jobs;
  // The suffix must be set, or the job would never run and nothing would abort.
  jobs[2] = {" -fake-exit-at-once", "", ".v2"};
  const ExportTrace trace = ExportWithProgress(jobs);
  ASSERT_TRUE(trace.parsed) << trace.run.err;
  ASSERT_EQ(trace.result, 0);
  EXPECT_NE(trace.run.err.find("result 0: the export was aborted: a job's ffmpeg did not start or "
                               "ended early"),
            std::string::npos)
      << trace.run.err;
}

}  // namespace
