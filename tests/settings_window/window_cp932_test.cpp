// Under the ANSI code page 932: a Japanese export folder, whose name has a double-byte character
// with a backslash as its trail byte, and Japanese values, from the fields to the saved bytes.
#include <windows.h>

#include <gtest/gtest.h>

#include "common/text.h"
#include "support/files.h"
#include "support/paths.h"
#include "tests/settings_window/window_fixture.h"

namespace {

using Cp932WindowTest = WindowTest;

// 表示 (0x95 0x5C 0x8E 0xA6): the first character's trail byte is a backslash.
constexpr const wchar_t* kFolderName = L"\u8868\u793A";
// 音声 in code page 932.
constexpr const wchar_t* kTyped = L"\u97F3\u58F0\\";
constexpr const char* kTypedBytes = "\x89\xB9\x90\xBA\\";

TEST_F(Cp932WindowTest, AJapaneseFolderAndValueGoFromTheFieldToTheFile) {
  if (GetACP() != 932) GTEST_SKIP() << "needs ANSI code page 932, this process has " << GetACP();
  const std::wstring folder = Wide(MakeTestFolder()) + kFolderName + L"\\";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((folder + L"\u97F3\u58F0").c_str(), nullptr));
  std::vector<std::string> values(18);
  values[0] = DoubleDir();
  values[3] = " -c:a flac";
  values[5] = ".flac";
  std::string bytes;
  for (const std::string& v : values) bytes += v + "\r\n";
  HANDLE file = CreateFileW((folder + L"Redavuva.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);

  Open("");
  Type(kFolderBox, folder);
  Press(VK_RETURN);
  EXPECT_TRUE(Holds(Text(kFileStatus), folder));
  Type(kPrefixEdit, kTyped);
  EXPECT_TRUE(Holds(Text(kCommandsEdit), std::wstring(L"\"") + kTyped + L"clip.flac\""));
  // The output goes into the Japanese sub-folder, which exists: no warning.
  EXPECT_EQ(Rows(kWarningsList, 1), std::vector<std::wstring>{L"No warnings."});
  Press('S', true);
  EXPECT_TRUE(asked.empty());
  values[4] = kTypedBytes;
  std::string expected;
  for (const std::string& v : values) expected += v + "\r\n";
  EXPECT_EQ(ReadBytes(ToAnsi(folder + L"Redavuva.txt")), expected);
}

}  // namespace
