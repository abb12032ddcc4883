// Saving a settings edit into a real folder: the new file takes the old one's place, the old one is kept
// under a name the plug-in's search does not find, a save that fails midway leaves the folder as
// it was, and a file changed by someone else since it was loaded is noticed.
#include <gtest/gtest.h>

#include <algorithm>

#include "check/presets.h"
#include "check/text.h"
#include "common/text.h"
#include "support/case_name.h"
#include "support/files.h"
#include "tests/settings_edit/edit_support.h"

namespace {

const std::string kOld = "# mine\r\nC:\\ff\\\r\n\r\n\r\n -c:a flac\r\n\r\n.flac\r\n";

// The plug-in's search in the folder, which matches long and 8.3 short names.
std::vector<std::string> Matches(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + kSettingsPattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.emplace_back(found.cFileName);
  while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

SettingsEdit Loaded(const std::string& folder) {
  SettingsEdit doc;
  std::string problem;
  EXPECT_EQ(LoadSettingsEdit(WideFromAnsi(folder), &doc, &problem), LoadStatus::Loaded)
      << problem;
  return doc;
}

void Set(SettingsEdit* doc, int slot, const std::string& value) {
  ApplyEdits(doc, {{slot, value}});
}

// While the new file is written beside the old one: what the plug-in's search finds, and what is
// in the folder.
std::string gWritingIn;
std::vector<std::string> gMatchesWhileWriting;
std::vector<std::string> gEntriesWhileWriting;

bool WriteLookingAround(HANDLE file, std::string_view bytes) {
  gMatchesWhileWriting = Matches(gWritingIn);
  gEntriesWhileWriting = FolderEntries(gWritingIn);
  DWORD written = 0;
  return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

TEST(SettingsEditSave, ReplacesTheFileAndKeepsTheOldOneWhereThePluginDoesNotLook) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteBytes(folder + "Redavuva.txt", kOld));
  SettingsEdit doc = Loaded(folder);
  Set(&doc, 5, ".wav");
  Set(&doc, 7, "x");

  gWritingIn = folder;
  SaveOutcome saved = SaveSettingsEdit(&doc, {false, WriteLookingAround});
  ASSERT_EQ(saved.status, SaveStatus::Saved) << ToUtf8(ReplaceFailureText(saved.replace));
  // A crash now would leave the new file where the plug-in never takes it.
  EXPECT_EQ(gEntriesWhileWriting.size(), 2u);
  EXPECT_EQ(gMatchesWhileWriting, std::vector<std::string>{"Redavuva.txt"});
  const std::string first = "# mine\r\nC:\\ff\\\r\n\r\n\r\n -c:a flac\r\n\r\n.wav\r\n\r\nx\r\n";
  EXPECT_EQ(ReadBytes(folder + "Redavuva.txt"), first);
  EXPECT_EQ(ReadBytes(folder + "Redavuva.txt.previous"), kOld);
  EXPECT_EQ(saved.replace.previous, WideFromAnsi(folder + "Redavuva.txt.previous"));
  ASSERT_EQ(saved.changes.size(), 2u);
  EXPECT_EQ(
      (std::vector<int>{saved.changes[0].slot, saved.changes[0].fileLine, saved.changes[0].added}),
      (std::vector<int>{5, 7, 0}));
  EXPECT_EQ(
      (std::vector<int>{saved.changes[1].slot, saved.changes[1].fileLine, saved.changes[1].added}),
      (std::vector<int>{7, 9, 1}));
  EXPECT_EQ(Matches(folder), std::vector<std::string>{"Redavuva.txt"});
  EXPECT_EQ(Sorted(FolderEntries(folder)),
            (std::vector<std::string>{"Redavuva.txt", "Redavuva.txt.previous"}));

  // The settings edit is now the saved file's: a second save keeps the first as the previous one.
  EXPECT_FALSE(SettingsEditModified(doc));
  EXPECT_EQ(CompareWithDisk(doc), DiskChange::Unchanged);
  Set(&doc, 0, "D:\\ffmpeg\\");
  ASSERT_EQ(SaveSettingsEdit(&doc).status, SaveStatus::Saved);
  EXPECT_EQ(ReadBytes(folder + "Redavuva.txt.previous"), first);
  EXPECT_EQ(Matches(folder), std::vector<std::string>{"Redavuva.txt"});
}

TEST(SettingsEditSave, NewFromAPresetIsTheOnlyMatchAndKeepsNoPrevious) {
  const std::string folder = MakeTestFolder();
  SettingsEdit doc;
  std::string problem;
  ASSERT_EQ(LoadSettingsEdit(WideFromAnsi(folder), &doc, &problem), LoadStatus::NoSettingsFile);
  const ShippedPreset& preset = kShippedPresets[0];
  doc.fileName = preset.fileName;
  OpenSettingsEditBytes(&doc, std::string(reinterpret_cast<const char*>(preset.bytes), preset.size));
  EXPECT_TRUE(SettingsEditModified(doc));
  const SaveOutcome saved = SaveSettingsEdit(&doc);
  ASSERT_EQ(saved.status, SaveStatus::Saved);
  EXPECT_TRUE(saved.replace.previous.empty());
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{preset.fileName});
  EXPECT_EQ(ReadBytes(folder + preset.fileName),
            std::string(reinterpret_cast<const char*>(preset.bytes), preset.size));
}

// Writes half of the bytes, then finds the disk full.
bool HalfThenDiskFull(HANDLE file, std::string_view bytes) {
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size() / 2), &written, nullptr);
  SetLastError(ERROR_DISK_FULL);
  return false;
}

struct FailedSave {
  std::string name;
  ByteWriter write;
  // Done to the settings file before the save; gives a handle to close after it, or null.
  HANDLE (*before)(const std::string& path);
  ReplaceStep failedAt;
};

HANDLE Nothing(const std::string&) { return nullptr; }

// Another program has it open without letting it be deleted or renamed.
HANDLE HeldOpen(const std::string& path) {
  return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE ReadOnly(const std::string& path) {
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
  return nullptr;
}

const FailedSave kFailedSaves[] = {
    {"DiskFullWhileWriting", HalfThenDiskFull, Nothing, ReplaceStep::Write},
    {"FileHeldOpenByAnother", nullptr, HeldOpen, ReplaceStep::Replace},
    {"ReadOnlyFile", nullptr, ReadOnly, ReplaceStep::ReadOnly},
};

class SaveFailing : public testing::TestWithParam<FailedSave> {};

void PrintTo(const FailedSave& c, std::ostream* out) { *out << c.name; }

TEST_P(SaveFailing, LeavesTheFolderAsItWas) {
  const FailedSave& c = GetParam();
  const std::string folder = MakeTestFolder();
  const std::string path = folder + "Redavuva.txt";
  ASSERT_TRUE(WriteBytes(path, kOld));
  ASSERT_TRUE(WriteBytes(path + ".previous", "older"));
  SettingsEdit doc = Loaded(folder);
  Set(&doc, 6, ".wav");
  Set(&doc, 17, "added");

  HANDLE held = c.before(path);
  const SaveOutcome outcome = SaveSettingsEdit(&doc, {false, c.write});
  if (held != nullptr && held != INVALID_HANDLE_VALUE) CloseHandle(held);
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);

  EXPECT_EQ(outcome.status, SaveStatus::Failed);
  EXPECT_EQ(outcome.replace.failedAt, c.failedAt);
  EXPECT_FALSE(ReplaceFailureText(outcome.replace).empty());
  EXPECT_EQ(ReadBytes(path), kOld);
  EXPECT_EQ(ReadBytes(path + ".previous"), "older");
  EXPECT_EQ(Sorted(FolderEntries(folder)),
            (std::vector<std::string>{"Redavuva.txt", "Redavuva.txt.previous"}));
  // Nothing is lost: the edits are still there to be saved once the cause is gone.
  EXPECT_EQ(doc.values[17], "added");
  EXPECT_EQ(CompareWithDisk(doc), DiskChange::Unchanged);
  EXPECT_EQ(SaveSettingsEdit(&doc).status, SaveStatus::Saved);
  EXPECT_EQ(EngineSlots(ReadBytes(path)), ShownValues(doc));
}

INSTANTIATE_TEST_SUITE_P(SettingsEdit, SaveFailing, testing::ValuesIn(kFailedSaves), CaseName());

TEST(SettingsEditSave, FileChangedOnDiskIsNoticedAndSavedOverOnlyWhenAsked) {
  const std::string folder = MakeTestFolder();
  const std::string path = folder + "Redavuva.txt";
  ASSERT_TRUE(WriteBytes(path, kOld));
  SettingsEdit doc = Loaded(folder);
  Set(&doc, 6, ".wav");
  const std::string theirs = kOld + "# changed by someone else\r\n";
  ASSERT_TRUE(WriteBytes(path, theirs));

  SaveOutcome outcome = SaveSettingsEdit(&doc);
  EXPECT_EQ(outcome.status, SaveStatus::ChangedOnDisk);
  EXPECT_EQ(outcome.disk, DiskChange::Changed);
  EXPECT_EQ(ReadBytes(path), theirs);
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"Redavuva.txt"});

  outcome = SaveSettingsEdit(&doc, {true, nullptr});
  EXPECT_EQ(outcome.status, SaveStatus::Saved);
  EXPECT_EQ(ReadBytes(path + ".previous"), theirs);
}

TEST(SettingsEditSave, FileRenamedOrRemovedIsNoticed) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteBytes(folder + "Redavuva.txt", kOld));
  SettingsEdit doc = Loaded(folder);
  ASSERT_TRUE(MoveFileA((folder + "Redavuva.txt").c_str(), (folder + "Redavuva-b.txt").c_str()));
  EXPECT_EQ(CompareWithDisk(doc), DiskChange::OtherFileRead);
  ASSERT_TRUE(DeleteFileA((folder + "Redavuva-b.txt").c_str()));
  EXPECT_EQ(CompareWithDisk(doc), DiskChange::Removed);
}

}  // namespace
