// Save paths outside ASCII: a folder in the Western code page, and a double-byte folder name whose
// trail byte is a backslash, and one of any characters under the UTF-8 code page. Each case needs
// its code page; the Japanese one runs from its own CTest entry under LC_ALL=ja_JP.UTF-8, the
// UTF-8 one under LC_ALL=hi_IN.UTF-8, a locale without an ANSI code page of its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "generation_under_test.h"
#include "integration/encoder_record.h"
#include "integration/export_checks.h"
#include "integration/job_settings.h"
#include "support/case_name.h"
#include "support/files.h"
#include "support/hostsim_run.h"
#include "support/paths.h"

namespace {

struct FolderCase {
  const char* name;
  UINT codePage;
  const wchar_t* folderName;
};

class NonAsciiFolder : public testing::TestWithParam<FolderCase> {};

// Names the case in test listings (the default prints its bytes, addresses included).
void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

TEST_P(NonAsciiFolder, EnteredAndTheJobWritesInIt) {
  const FolderCase& c = GetParam();
  if (GetACP() != c.codePage) GTEST_SKIP() << "needs ANSI code page " << c.codePage;
  const std::wstring wideFolder = WideFromAnsi(MakeTestFolder(c.name)) + c.folderName + L"\\";
  ASSERT_TRUE(CreateDirectoryW(wideFolder.c_str(), nullptr));
  const std::string folder = AnsiFromWide(wideFolder);  // exact in this code page
  const JobTable jobs = OnlyJob(2, {"", "v_", ".avi"});
  ASSERT_TRUE(WriteSettings(folder, SettingsLines(DoubleDir(), "", "", jobs)));

  // The file takes the folder's name too: a trail byte read as a backslash would cut it.
  const std::wstring save = wideFolder + c.folderName + L".avi";
  const std::string baseName = AnsiFromWide(c.folderName);

  const ExportTrace trace = RunExport(SmallRequest({"--save-hex", SaveHex(save), "--flags", "1"}));
  ASSERT_TRUE(ExportedCleanly(trace));
  EXPECT_EQ(trace.result, 1);
  EXPECT_TRUE(CwdIs(trace, folder)) << trace.cwd;
  EXPECT_EQ(ReadBytes(LogPath(folder)),
            LogBytes({ExpectedCommand(2, DoubleDir(), jobs[2], baseName)}));
  EXPECT_TRUE(FileExists(folder + "v_" + baseName + ".avi"));
  EXPECT_TRUE(ReadRecord(folder + "v_" + baseName + ".avi").present);
}

INSTANTIATE_TEST_SUITE_P(Western, NonAsciiFolder,
                         testing::Values(FolderCase{"Accent", 1252, L"Vid\u00e9os"}), CaseName());
// U+8868 is 0x95 0x5C in code page 932.
INSTANTIATE_TEST_SUITE_P(Japanese, NonAsciiFolder,
                         testing::Values(FolderCase{"TrailBackslash", 932, L"\u8868"}), CaseName());
// The UTF-8 ANSI code page holds every character; the 64-bit plug-in's conversion takes another
// branch there.
INSTANTIATE_TEST_SUITE_P(Utf8, NonAsciiFolder,
                         testing::Values(FolderCase{"AnyCharacter", CP_UTF8,
                                                    L"\u4e2d Vid\u00e9os \U0001f3ac"}),
                         CaseName());

}  // namespace
