// Which entry of the current folder LoadJobSettings reads, and when it reads none.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/settings.h"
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
  std::vector<Entry> entries;
  bool matches;  // whether any entry fits the pattern
};

// The entry the search gives first; null when it gives none.
const Entry* FirstFound(const std::vector<Entry>& entries) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(kSettingsPattern, &found);
  if (search == INVALID_HANDLE_VALUE) return nullptr;
  FindClose(search);
  for (const Entry& e : entries) {
    if (std::string(e.name) == found.cFileName) return &e;
  }
  ADD_FAILURE() << "the search found " << found.cFileName << ", which the test did not make";
  return nullptr;
}

TEST(SettingsFolder, FirstEntryFoundDecides) {
  const FolderCase cases[] = {
      {"empty folder", {}, false},
      {"only names that do not fit",
       {{"Redavuva.log", false, "log"},
        {"Rerevuri2.txt", false, "other"},
        {"Redavuv.txt", false, "short"},
        {"xRedavuva.txt", false, "prefixed"},
        {"Redavuva.txt.bak", false, "backup"}},
       false},
      {"two files, a made first",
       {{"Redavuva a.txt", false, "from a"}, {"Redavuva b.txt", false, "from b"}},
       true},
      {"two files, b made first",
       {{"Redavuva b.txt", false, "from b"}, {"Redavuva a.txt", false, "from a"}},
       true},
      {"a folder alone", {{"Redavuva.txt", true, nullptr}}, true},
      {"a folder next to a file",
       {{"Redavuva 0.txt", true, nullptr}, {"Redavuva 1.txt", false, "from file"}},
       true},
      {"upper-case name", {{"REDAVUVA.TXT", false, "upper"}}, true},
      {"mixed-case name", {{"redaVUVA Job.Txt", false, "mixed"}}, true},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    ASSERT_TRUE(folder.entered());
    for (const Entry& e : c.entries) {
      ASSERT_TRUE(e.folder ? MakeFolder(e.name)
                           : WriteBytes(e.name, std::string(e.value) + "\r\n"));
    }
    const Entry* first = FirstFound(c.entries);
    ASSERT_EQ(first != nullptr, c.matches);
    std::vector<std::string> expected;
    if (first != nullptr && !first->folder) expected.push_back(first->value);
    EXPECT_TRUE(SlotsAre(LoadSlots(), expected)) << "first found: " << (first ? first->name : "-");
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
