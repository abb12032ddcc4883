// Exports that start nothing: no settings file, or a save path at the bound of the path buffer,
// which counts the path's bytes in the ANSI code page. The Japanese cases run from their own CTest
// entry under LC_ALL=ja_JP.UTF-8.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "integration/export_checks.h"
#include "support/case_name.h"
#include "support/files.h"
#include "support/hostsim_run.h"

namespace {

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

struct SavePathCase {
  const char* name;
  UINT codePage;     // 0: any
  size_t pathBytes;  // in the ANSI code page, without the NUL
  bool doubleByte;   // the file name made of U+8868, two bytes each in code page 932
  const wchar_t* extension;
  bool fits;
};

class SavePathBound : public testing::TestWithParam<SavePathCase> {};

// Names the case in test listings (the default prints its bytes, addresses included).
void PrintTo(const SavePathCase& c, std::ostream* out) { *out << c.name; }

std::wstring SavePathOf(const std::string& folder, const SavePathCase& c) {
  const size_t nameBytes = c.pathBytes - folder.size() - std::wcslen(c.extension);
  std::wstring path = WideFromAnsi(folder);
  if (c.doubleByte) {
    path += std::wstring(nameBytes / 2, L'\u8868') + std::wstring(nameBytes % 2, L'a');
  } else {
    path += std::wstring(nameBytes, L'a');
  }
  return path + c.extension;
}

// A path that does not fit ends the export before anything else, the 64-bit host's preparation
// call aside: a settings file there would make a folder and log a job, were it ever read.
TEST_P(SavePathBound, UsedWhenItFitsOtherwiseNothingIsDone) {
  const SavePathCase& c = GetParam();
  if (c.codePage != 0 && GetACP() != c.codePage) {
    GTEST_SKIP() << "needs ANSI code page " << c.codePage;
  }
  const std::string folder = MakeTestFolder(c.name);
  if (!c.fits) {
    ASSERT_TRUE(WriteSettings(folder, {"", "make it", "", "", "", ".wav"}));
  }
  const std::wstring path = SavePathOf(folder, c);
  ASSERT_EQ(AnsiFromWide(path).size(), c.pathBytes);
  if (c.doubleByte) {
    ASSERT_LT(path.size(), 512u) << "the bound is in bytes, not in UTF-16 units";
  }

  const ExportTrace trace = RunExport({"--save-hex", SaveHex(path), "--flags", "3"});
  ASSERT_TRUE(ExportedCleanly(trace));
  EXPECT_EQ(trace.result, c.fits ? 1 : 0);
  EXPECT_EQ(CwdIs(trace, folder), c.fits) << trace.cwd;
  ExpectOnlyPreparation(trace);
  EXPECT_EQ(CountEntries(folder), c.fits ? 0 : 1) << "nothing but the settings file";
}

INSTANTIATE_TEST_SUITE_P(
    AnyCodePage, SavePathBound,
    testing::Values(SavePathCase{"LongestThatFits", 0, 511, false, L".avi", true},
                    SavePathCase{"OneByteOver", 0, 512, false, L".avi", false},
                    SavePathCase{"OneByteOverWithoutExtension", 0, 512, false, L"", false},
                    SavePathCase{"FarOver", 0, 600, false, L".avi", false}),
    CaseName());
// Double-byte characters make the path far shorter in UTF-16 units than in bytes.
INSTANTIATE_TEST_SUITE_P(
    Japanese, SavePathBound,
    testing::Values(SavePathCase{"DoubleByteFits", 932, 511, true, L".avi", true},
                    SavePathCase{"DoubleByteOneByteOver", 932, 512, true, L".avi", false}),
    CaseName());

}  // namespace
