// Saving a settings edit into a real folder: the new file takes the old one's place, the old one is
// kept under a name the plug-in's search does not find, a save that fails midway leaves the folder
// as it was, and a file changed by someone else since it was loaded is noticed.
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

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

SettingsEdit Loaded(const std::string& folder) {
  SettingsEdit doc;
  std::string problem;
  EXPECT_EQ(LoadSettingsEdit(WideFromAnsi(folder), &doc, &problem), LoadStatus::Loaded) << problem;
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
  EXPECT_FALSE(saved.replace.replacedOlder);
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
  saved = SaveSettingsEdit(&doc);
  ASSERT_EQ(saved.status, SaveStatus::Saved);
  EXPECT_EQ(ReadBytes(folder + "Redavuva.txt.previous"), first);
  EXPECT_TRUE(saved.replace.replacedOlder);
  EXPECT_EQ(Matches(folder), std::vector<std::string>{"Redavuva.txt"});
}

TEST(SettingsEditSave, NewFromAPresetIsTheOnlyMatchAndKeepsNoPrevious) {
  const std::string folder = MakeTestFolder();
  SettingsEdit doc;
  std::string problem;
  ASSERT_EQ(LoadSettingsEdit(WideFromAnsi(folder), &doc, &problem), LoadStatus::NoSettingsFile);
  const ShippedPreset& preset = kShippedPresets[0];
  doc.fileName = preset.fileName;
  OpenSettingsEditBytes(&doc,
                        std::string(reinterpret_cast<const char*>(preset.bytes), preset.size));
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

// The values the plug-in itself reads in the folder: its loader, run with the folder current.
std::vector<std::string> PluginReads(const std::string& folder) {
  char was[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, was);
  JobSettings settings;
  EXPECT_TRUE(SetCurrentDirectoryA(folder.c_str()));
  LoadJobSettings(&settings);
  SetCurrentDirectoryA(was);
  return {std::begin(settings.slot), std::end(settings.slot)};
}

const std::string kTheirs = "# theirs\r\nE:\\ffmpeg\\\r\n";

// What another program does to the folder after the settings were opened.
void RewritesTheFile(const std::string& folder) { WriteBytes(folder + "Redavuva.txt", kTheirs); }
// "Redavuva-a.txt" comes before "Redavuva.txt" in the plug-in's search.
void AddsAFileThatComesFirst(const std::string& folder) {
  WriteBytes(folder + "Redavuva-a.txt", kTheirs);
}
void RenamesTheFile(const std::string& folder) {
  MoveFileA((folder + "Redavuva.txt").c_str(), (folder + "Redavuva-b.txt").c_str());
}
void RemovesTheFile(const std::string& folder) { DeleteFileA((folder + "Redavuva.txt").c_str()); }

struct ChangeOnDisk {
  std::string name;
  bool newFile;  // opened in a folder without a settings file, with the values of kOld
  bool edited;   // a value is changed before saving
  void (*change)(const std::string& folder);
  DiskChange disk;
  std::string readFile;  // the file the plug-in reads once the save is done: the one it writes
};

const ChangeOnDisk kChangesOnDisk[] = {
    {"EditedFileRewritten", false, true, RewritesTheFile, DiskChange::Changed, "Redavuva.txt"},
    {"UneditedFileRewritten", false, false, RewritesTheFile, DiskChange::Changed, "Redavuva.txt"},
    {"AnotherFileNowComesFirst", false, true, AddsAFileThatComesFirst, DiskChange::OtherFileRead,
     "Redavuva-a.txt"},
    {"UneditedWhileAnotherFileNowComesFirst", false, false, AddsAFileThatComesFirst,
     DiskChange::OtherFileRead, "Redavuva-a.txt"},
    {"FileRenamed", false, true, RenamesTheFile, DiskChange::OtherFileRead, "Redavuva-b.txt"},
    {"FileRemoved", false, true, RemovesTheFile, DiskChange::Removed, "Redavuva.txt"},
    {"FileAppearedForANewOne", true, false, AddsAFileThatComesFirst, DiskChange::Appeared,
     "Redavuva-a.txt"},
};

class SaveAfterAChangeOnDisk : public testing::TestWithParam<ChangeOnDisk> {};

void PrintTo(const ChangeOnDisk& c, std::ostream* out) { *out << c.name; }

TEST_P(SaveAfterAChangeOnDisk, IsNoticedAndThenWritesTheFileThePluginReads) {
  const ChangeOnDisk& c = GetParam();
  const std::string folder = MakeTestFolder();
  SettingsEdit doc;
  if (c.newFile) {
    std::string problem;
    ASSERT_EQ(LoadSettingsEdit(WideFromAnsi(folder), &doc, &problem), LoadStatus::NoSettingsFile);
    OpenSettingsEditBytes(&doc, kOld);
  } else {
    ASSERT_TRUE(WriteBytes(folder + "Redavuva.txt", kOld));
    doc = Loaded(folder);
  }
  if (c.edited) Set(&doc, 6, ".wav");
  c.change(folder);
  const std::string theirs = ReadBytes(folder + c.readFile);
  const std::vector<std::string> entries = Sorted(FolderEntries(folder));

  SaveOutcome outcome = SaveSettingsEdit(&doc);
  EXPECT_EQ(outcome.status, SaveStatus::ChangedOnDisk);
  EXPECT_EQ(outcome.disk, c.disk);
  EXPECT_EQ(outcome.path, WideFromAnsi(folder + c.readFile));
  EXPECT_EQ(Sorted(FolderEntries(folder)), entries);
  EXPECT_EQ(ReadBytes(folder + c.readFile), theirs);

  outcome = SaveSettingsEdit(&doc, {true, nullptr});
  ASSERT_EQ(outcome.status, SaveStatus::Saved) << ToUtf8(ReplaceFailureText(outcome.replace));
  EXPECT_EQ(PluginReads(folder), ShownValues(doc));
  EXPECT_EQ(outcome.path, WideFromAnsi(folder + c.readFile));
  EXPECT_EQ(SettingsEditPath(doc), outcome.path);
  if (!theirs.empty()) {
    EXPECT_EQ(outcome.replace.previous, WideFromAnsi(folder + c.readFile + ".previous"));
    EXPECT_EQ(ReadBytes(folder + c.readFile + ".previous"), theirs);
  }
  EXPECT_EQ(CompareWithDisk(doc), DiskChange::Unchanged);
  EXPECT_EQ(SaveSettingsEdit(&doc).status, SaveStatus::NothingToSave);
}

INSTANTIATE_TEST_SUITE_P(SettingsEdit, SaveAfterAChangeOnDisk, testing::ValuesIn(kChangesOnDisk),
                         CaseName());

// A folder named like a settings file that comes first: the plug-in reads nothing in the folder,
// so no file saved beside it would be read, and the folder is no file to replace.
TEST(SettingsEditSave, AFolderThatNowComesFirstIsNotSavedInto) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteBytes(folder + "Redavuva.txt", kOld));
  SettingsEdit doc = Loaded(folder);
  Set(&doc, 6, ".wav");
  ASSERT_TRUE(CreateDirectoryA((folder + "Redavuva-a.txt").c_str(), nullptr));
  ASSERT_EQ(SaveSettingsEdit(&doc).disk, DiskChange::OtherFileRead);
  const SaveOutcome outcome = SaveSettingsEdit(&doc, {true, nullptr});
  EXPECT_EQ(outcome.status, SaveStatus::Failed);
  EXPECT_EQ(outcome.replace.failedAt, ReplaceStep::Folder);
  EXPECT_NE(ReplaceFailureText(outcome.replace).find(L"folder"), std::wstring::npos)
      << ToUtf8(ReplaceFailureText(outcome.replace));
  EXPECT_EQ(Sorted(FolderEntries(folder)),
            (std::vector<std::string>{"Redavuva-a.txt", "Redavuva.txt"}));
  EXPECT_EQ(ReadBytes(folder + "Redavuva.txt"), kOld);
  EXPECT_EQ(CountEntries(folder + "Redavuva-a.txt\\"), 0);
}

}  // namespace
