// Exports driven by a settings file: which jobs run for which flags, the sub-folder named after the
// output, and how the file is found and read.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "generation_under_test.h"
#include "integration/encoder_record.h"
#include "integration/export_checks.h"
#include "integration/job_settings.h"
#include "support/case_name.h"
#include "support/files.h"
#include "support/hostsim_run.h"
#include "support/paths.h"

namespace {

// Every job set, with options in one audio and one video job so their place in the line shows.
const JobTable kFiveJobs = {{{"", "a0_", ".wav"},
                             {" -q:a 2", "a1_", ".w64"},
                             {"", "v2_", ".avi"},
                             {" -b:v 1M", "v3_", ".mkv"},
                             {"", "v4_", ".mov"}}};

struct SelectionCase {
  const char* name;
  unsigned flags;
  unsigned suffixedJobs;  // bit k: job k keeps its name suffix
  std::vector<int> runs;  // in job order
};

class JobSelection : public testing::TestWithParam<SelectionCase> {};

// Names the case in test listings (the default prints its bytes, addresses included).
void PrintTo(const SelectionCase& c, std::ostream* out) { *out << c.name; }

TEST_P(JobSelection, LogsAndStartsExactlyTheAskedJobsInOrder) {
  const SelectionCase& c = GetParam();
  const std::string folder = MakeTestFolder(c.name);
  JobTable jobs = kFiveJobs;
  for (int k = 0; k < 5; ++k) {
    if (!(c.suffixedJobs & (1u << k))) jobs[k].nameSuffix.clear();
  }
  ASSERT_TRUE(WriteSettings(folder, SettingsLines(DoubleDir(), "", "", jobs)));

  const ExportTrace trace =
      RunExport(SmallRequest({"--save", folder + "clip.avi", "--flags", std::to_string(c.flags)}));
  ASSERT_TRUE(ExportedCleanly(trace));
  EXPECT_EQ(trace.result, 1);
  EXPECT_TRUE(CwdIs(trace, folder)) << trace.cwd;

  std::vector<std::string> expected;
  for (int k : c.runs) expected.push_back(ExpectedCommand(k, DoubleDir(), jobs[k], "clip"));
  if (expected.empty()) {
    EXPECT_FALSE(FileExists(LogPath(folder)));
  } else {
    EXPECT_EQ(ReadBytes(LogPath(folder)), LogBytes(expected));
  }
  for (int k = 0; k < 5; ++k) {
    const bool runs = std::find(c.runs.begin(), c.runs.end(), k) != c.runs.end();
    const std::string output = kFiveJobs[k].namePrefix + "clip" + kFiveJobs[k].nameSuffix;
    EXPECT_EQ(ReadRecord(folder + output).present, runs) << "job " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Flags, JobSelection,
                         testing::Values(SelectionCase{"NoKind", 0, 0x1F, {}},
                                         SelectionCase{"VideoOnly", 1, 0x1F, {2, 3, 4}},
                                         SelectionCase{"AudioOnly", 2, 0x1F, {0, 1}},
                                         SelectionCase{"Both", 3, 0x1F, {0, 1, 2, 3, 4}},
                                         SelectionCase{"OnlyAnUnusedBit", 4, 0x1F, {}},
                                         // Prefix and options alone do not make a job.
                                         SelectionCase{"SuffixDecides", 3, 0x0A, {1, 3}}),
                         CaseName());

struct SubfolderCase {
  const char* name;
  const char* flag;
  const char* fileName;  // after the export folder in the save path
  bool made;
};

class Subfolder : public testing::TestWithParam<SubfolderCase> {};

void PrintTo(const SubfolderCase& c, std::ostream* out) { *out << c.name; }

// No job may run here (flags 0), so the folder depends on the flag line alone.
TEST_P(Subfolder, MadeForAnyFlagTextWhateverTheRequestAsks) {
  const SubfolderCase& c = GetParam();
  const std::string folder = MakeTestFolder(c.name);
  ASSERT_TRUE(WriteSettings(folder, SettingsLines(DoubleDir(), c.flag, "", kFiveJobs)));

  const ExportTrace trace =
      RunExport(SmallRequest({"--save", folder + c.fileName, "--flags", "0"}));
  ASSERT_TRUE(ExportedCleanly(trace));
  EXPECT_EQ(trace.result, 1);
  EXPECT_TRUE(CwdIs(trace, folder)) << trace.cwd;
  EXPECT_EQ(FolderExists(folder + "clip"), c.made);
  EXPECT_EQ(CountEntries(folder), c.made ? 2 : 1) << "the settings file and nothing unasked";
}

INSTANTIATE_TEST_SUITE_P(FlagLine, Subfolder,
                         testing::Values(SubfolderCase{"OneBlank", " ", "clip.avi", true},
                                         SubfolderCase{"Zero", "0", "clip.avi", true},
                                         SubfolderCase{"EmptyLine", "", "clip.avi", false},
                                         SubfolderCase{"NoBaseName", " ", "", false}),
                         CaseName());

TEST(SubfolderOutput, ExistsBeforeTheJobThatWritesIntoIt) {
  const std::string folder = MakeTestFolder();
  const JobTable jobs = OnlyJob(2, {"", "", "\\v.avi"});
  ASSERT_TRUE(WriteSettings(folder, SettingsLines(DoubleDir(), " ", "", jobs)));

  const ExportTrace trace =
      RunExport(SmallRequest({"--save", folder + "clip.avi", "--flags", "1"}));
  ASSERT_TRUE(ExportedCleanly(trace));
  EXPECT_EQ(trace.result, 1);
  EXPECT_EQ(ReadBytes(LogPath(folder)),
            LogBytes({ExpectedCommand(2, DoubleDir(), jobs[2], "clip")}));
  EXPECT_TRUE(FileExists(folder + "clip\\v.avi"));
  EXPECT_TRUE(ReadRecord(folder + "clip\\v.avi").present);
}

// The file's name matches in any letter case, and comment lines take no slot.
TEST(SettingsFileLookup, FoundInAnyCaseWithCommentLinesSkipped) {
  const std::string folder = MakeTestFolder();
  const JobTable jobs = OnlyJob(3, {" -b:v 1M", "v3_", ".avi"});
  std::vector<std::string> lines = SettingsLines(DoubleDir(), "", "", jobs);
  // Inserted from the back, so each lands before the value it names: job 3's options (line 13),
  // the post-command (line 3), the encoder folder (line 1).
  lines.insert(lines.begin() + 12, "#job 3");
  lines.insert(lines.begin() + 2, ": no post-command");
  lines.insert(lines.begin(), "# where the encoder lives");
  ASSERT_TRUE(WriteSettings(folder, lines, "rEDAVUVA-Project.TXT"));

  const ExportTrace trace =
      RunExport(SmallRequest({"--save", folder + "clip.avi", "--flags", "1"}));
  ASSERT_TRUE(ExportedCleanly(trace));
  EXPECT_EQ(trace.result, 1);
  EXPECT_EQ(ReadBytes(LogPath(folder)),
            LogBytes({ExpectedCommand(3, DoubleDir(), jobs[3], "clip")}));
  EXPECT_TRUE(ReadRecord(folder + "v3_clip.avi").present);
}

}  // namespace
