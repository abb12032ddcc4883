// Save paths outside ASCII: a folder in the Western code page, a double-byte folder name whose
// trail byte is a backslash, and the path bound counted in converted bytes. Each case needs its
// code page; the Japanese ones run from their own CTest entries under LC_ALL=ja_JP.UTF-8.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "job_settings_fixture.h"

namespace {

std::string AnsiFromWide(const std::wstring& wide) {
  std::string text(wide.size() * 2 + 1, '\0');
  const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                    text.data(), static_cast<int>(text.size()), nullptr, nullptr);
  text.resize(n > 0 ? n : 0);
  return text;
}

// The path bytes the host hands over: 8-bit in the ANSI code page, or UTF-16LE.
std::string SaveHex(const std::wstring& path) {
  std::string hex;
  char digits[3];
  if (kGenerationBits == 32) {
    for (unsigned char byte : AnsiFromWide(path)) {
      std::snprintf(digits, sizeof digits, "%02x", byte);
      hex += digits;
    }
  } else {
    for (wchar_t unit : path) {
      std::snprintf(digits, sizeof digits, "%02x", unit & 0xFF);
      hex += digits;
      std::snprintf(digits, sizeof digits, "%02x", (unit >> 8) & 0xFF);
      hex += digits;
    }
  }
  return hex;
}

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
  JobTable jobs;
  jobs[2] = {"", "v_", ".avi"};
  ASSERT_TRUE(WriteSettings(folder, SettingsLines(DoubleDir(), "", "", jobs)));

  // The file takes the folder's name too: a trail byte read as a backslash would cut it.
  const std::wstring save = wideFolder + c.folderName + L".avi";
  const std::string baseName = AnsiFromWide(c.folderName);

  const ExportTrace trace = RunExport(SmallRequest({"--save-hex", SaveHex(save), "--flags", "1"}));
  ASSERT_TRUE(ExportedCleanly(trace));
  EXPECT_EQ(trace.result, 1);
  EXPECT_TRUE(CwdIs(trace, folder)) << trace.cwd;
  EXPECT_EQ(ReadBytes(folder + LogName()),
            LogBytes({ExpectedCommand(2, DoubleDir(), jobs[2], baseName)}));
  EXPECT_TRUE(FileExists(folder + "v_" + baseName + ".avi"));
  EXPECT_TRUE(FileExists(RecordPath(folder, "v_" + baseName + ".avi")));
}

std::string FolderCaseName(const testing::TestParamInfo<FolderCase>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Western, NonAsciiFolder,
                         testing::Values(FolderCase{"Accent", 1252, L"Vid\u00e9os"}),
                         FolderCaseName);
// U+8868 is 0x95 0x5C in code page 932.
INSTANTIATE_TEST_SUITE_P(Japanese, NonAsciiFolder,
                         testing::Values(FolderCase{"TrailBackslash", 932, L"\u8868"}),
                         FolderCaseName);

struct BoundCase {
  const char* name;
  size_t pathBytes;  // in code page 932, without the NUL
  bool fits;
};

class JapanesePathBytes : public testing::TestWithParam<BoundCase> {};

void PrintTo(const BoundCase& c, std::ostream* out) { *out << c.name; }

// Double-byte characters make the path far shorter in UTF-16 units than in bytes.
TEST_P(JapanesePathBytes, BoundCountsTheConvertedBytes) {
  const BoundCase& c = GetParam();
  if (GetACP() != 932) GTEST_SKIP() << "needs ANSI code page 932";
  const std::string folder = MakeTestFolder(c.name);
  const size_t nameBytes = c.pathBytes - folder.size() - 4;
  std::wstring path = WideFromAnsi(folder) + std::wstring(nameBytes / 2, L'\u8868');
  path += std::wstring(nameBytes % 2, L'a') + L".avi";
  ASSERT_EQ(AnsiFromWide(path).size(), c.pathBytes);
  ASSERT_LT(path.size(), 512u);

  const ExportTrace trace = RunExport(SmallRequest({"--save-hex", SaveHex(path)}));
  ASSERT_TRUE(ExportedCleanly(trace));
  EXPECT_EQ(trace.result, c.fits ? 1 : 0);
  EXPECT_EQ(CwdIs(trace, folder), c.fits) << trace.cwd;
  if (kGenerationBits == 64) {
    ASSERT_EQ(trace.calls.size(), 1u);
    EXPECT_EQ(trace.calls[0].op, "prepare");
  } else {
    EXPECT_TRUE(trace.calls.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Japanese, JapanesePathBytes,
                         testing::Values(BoundCase{"Fits", 511, true},
                                         BoundCase{"OneByteOver", 512, false}),
                         [](const testing::TestParamInfo<BoundCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
