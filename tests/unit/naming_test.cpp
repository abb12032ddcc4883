#include "engine/naming.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "support/expected_limits.h"

namespace {

ExportNames Split(const std::string& path) {
  ExportNames names;
  // Garbage first, so a result that is not written out with its NUL shows.
  std::memset(&names, 'X', sizeof names);
  SplitSavePath(path.c_str(), &names);
  return names;
}

TEST(Naming, SplitSavePath) {
  struct Case {
    const char* path;
    const char* outputDir;
    const char* baseName;
  } cases[] = {
      {"C:\\out\\movie.avi", "C:\\out\\", "movie"},
      {"C:\\out\\movie", "C:\\out\\", "movie"},
      {"C:\\out\\movie.final.avi", "C:\\out\\", "movie.final"},
      {"C:\\out\\movie..avi", "C:\\out\\", "movie."},
      {"C:\\out\\movie.", "C:\\out\\", "movie"},
      {"C:\\out\\.avi", "C:\\out\\", ""},
      {"C:\\out\\.hidden.avi", "C:\\out\\", ".hidden"},
      {"C:\\my.dir\\movie", "C:\\my.dir\\", "movie"},
      {"C:\\out\\\\movie.avi", "C:\\out\\\\", "movie"},
      {"C:\\out\\", "C:\\out\\", ""},
      {"movie.avi", "", "movie"},
      {"C:movie.avi", "", "C:movie"},
      {"C:/out/movie.avi", "", "C:/out/movie"},
      {"\\\\server\\share\\clip.avi", "\\\\server\\share\\", "clip"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const ExportNames names = Split(c.path);
    EXPECT_STREQ(names.outputDir, c.outputDir);
    EXPECT_STREQ(names.baseName, c.baseName);
  }
}

TEST(Naming, FitsTextBuffer) {
  struct Case {
    int textBytes;
    bool fits;
  } cases[] = {
      {kExpectedLongestText, true},
      {kExpectedLongestText + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.textBytes);
    // The NUL sits right after the text, so a check reading past the buffer would still find it.
    const std::string text(static_cast<size_t>(c.textBytes), 'a');
    EXPECT_EQ(FitsTextBuffer(text.c_str()), c.fits);
  }
}

std::string CurrentDirectory() {
  char buffer[MAX_PATH];
  const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
  return std::string(buffer, length < sizeof buffer ? length : 0);
}

// A fresh folder under the temporary folder, entered by nothing yet; the current directory is put
// back before the folder goes.
class NamingCurrentDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    const DWORD length = GetTempPathA(sizeof temp, temp);
    ASSERT_GT(length, 0u);
    ASSERT_LT(length, sizeof temp);
    folder_ = std::string(temp) + "naming-" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr) ||
                GetLastError() == ERROR_ALREADY_EXISTS);
    initial_ = CurrentDirectory();
    ASSERT_FALSE(initial_.empty());
  }

  void TearDown() override {
    SetCurrentDirectoryA(initial_.c_str());
    if (!subfolder_.empty()) RemoveDirectoryA(subfolder_.c_str());
    RemoveDirectoryA(folder_.c_str());
  }

  std::string folder_;     // without a trailing backslash, as the current directory reads back
  std::string subfolder_;  // one more level, removed first
  std::string initial_;
};

TEST_F(NamingCurrentDirectory, EntersTheOutputFolder) {
  const ExportNames names = Split(folder_ + "\\clip.avi");
  EXPECT_EQ(names.outputDir, folder_ + "\\");
  EXPECT_EQ(CurrentDirectory(), folder_);
}

TEST_F(NamingCurrentDirectory, UnchangedWithoutAUsableFolder) {
  ASSERT_TRUE(SetCurrentDirectoryA(folder_.c_str()));
  const std::string paths[] = {
      "clip.avi",
      "C:clip.avi",
      folder_ + "\\missing\\clip.avi",
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    Split(path);
    EXPECT_EQ(CurrentDirectory(), folder_);
  }
}

// 0x95 0x5C is one character in code page 932; its trail byte is the backslash's value. A scan
// that takes it for a separator cuts the name after the first byte or misses the extension.
TEST_F(NamingCurrentDirectory, DoubleByteFolderUnderCodePage932) {
  if (GetACP() != 932) GTEST_SKIP() << "needs ANSI code page 932, this process has " << GetACP();
  const std::string hyo = "\x95\x5C";
  subfolder_ = folder_ + "\\" + hyo;
  ASSERT_TRUE(CreateDirectoryA(subfolder_.c_str(), nullptr) ||
              GetLastError() == ERROR_ALREADY_EXISTS);

  struct Case {
    std::string fileName;
    std::string baseName;
  } cases[] = {
      {"clip.avi", "clip"},
      {hyo + ".avi", hyo},
      {"a." + hyo, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName);
    ASSERT_TRUE(SetCurrentDirectoryA(initial_.c_str()));
    const ExportNames names = Split(subfolder_ + "\\" + c.fileName);
    EXPECT_EQ(names.outputDir, subfolder_ + "\\");
    EXPECT_EQ(names.baseName, c.baseName);
    EXPECT_EQ(CurrentDirectory(), subfolder_);
  }
}

}  // namespace
