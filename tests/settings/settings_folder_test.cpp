// Which entry of the current folder LoadJobSettings reads, and when it reads none.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scratch_folder.h"
#include "slot_check.h"

namespace {

struct Entry {
  const char* name;
  bool folder;
  const char* value;  // a file's only line
};

struct FolderCase {
  const char* label;
  std::vector<Entry> entries;  // made in this order
  const char* firstValue;      // the value the reader must take; null: every slot stays empty
};

// Wine lists a folder sorted by name, letter case ignored (the order NTFS keeps), whatever order
// the entries were made in, and the search returns the first match of that listing. So each case
// knows beforehand which entry is read; some make their entries against that order.
TEST(SettingsFolder, FirstEntryInNameOrderDecides) {
  const FolderCase cases[] = {
      {"empty folder", {}, nullptr},
      {"only names that do not fit",
       {{"Redavuva.log", false, "log"},
        {"Rerevuri2.txt", false, "other"},
        {"Redavuv.txt", false, "short"},
        {"xRedavuva.txt", false, "prefixed"},
        {"Redavuva.txt.bak", false, "backup"}},
       nullptr},
      {"two files, a made first",
       {{"Redavuva a.txt", false, "from a"}, {"Redavuva b.txt", false, "from b"}},
       "from a"},
      {"two files, b made first",
       {{"Redavuva b.txt", false, "from b"}, {"Redavuva a.txt", false, "from a"}},
       "from a"},
      {"a folder alone", {{"Redavuva.txt", true, nullptr}}, nullptr},
      {"a folder before a file",
       {{"Redavuva 1.txt", false, "from file"}, {"Redavuva 0.txt", true, nullptr}},
       nullptr},
      {"upper-case name", {{"REDAVUVA.TXT", false, "upper"}}, "upper"},
      {"mixed-case name", {{"redaVUVA Job.Txt", false, "mixed"}}, "mixed"},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    ASSERT_TRUE(folder.entered());
    for (const Entry& e : c.entries) {
      ASSERT_TRUE(e.folder ? MakeFolder(e.name)
                           : WriteBytes(e.name, std::string(e.value) + "\r\n"));
    }
    std::vector<std::string> expected;
    if (c.firstValue != nullptr) expected.push_back(c.firstValue);
    EXPECT_TRUE(SlotsAre(LoadSlots(), expected));
  }
}

TEST(SettingsFolder, FileHeldOpenByAnotherHandle) {
  struct Case {
    const char* label;
    DWORD access;
    DWORD share;
    bool readable;
  } cases[] = {
      {"held for writing", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
      {"held for reading", GENERIC_READ, FILE_SHARE_READ, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    ASSERT_TRUE(folder.entered());
    ASSERT_TRUE(WriteBytes("Redavuva.txt", "C:\\ff\\\r\n1\r\n"));
    HANDLE holder = CreateFileA("Redavuva.txt", c.access, c.share, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const std::vector<std::string> whileHeld = LoadSlots();
    CloseHandle(holder);
    const std::vector<std::string> readable = {"C:\\ff\\", "1"};
    EXPECT_TRUE(SlotsAre(whileHeld, c.readable ? readable : std::vector<std::string>{}));
    EXPECT_TRUE(SlotsAre(LoadSlots(), readable)) << "after the other handle closed";
  }
}

}  // namespace
