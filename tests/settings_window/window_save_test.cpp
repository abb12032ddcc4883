// Saving: only the value lines that changed, the rest byte for byte; the refusals, each with its
// field marked; a file changed on disk since it was opened; closing with unsaved changes; a new
// file from a preset.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "check/presets.h"
#include "common/text.h"
#include "support/files.h"
#include "support/paths.h"
#include "tests/settings_window/window_fixture.h"

namespace {

// Notes between the values, LF line ends, a last line without one.
const std::string kFile = "# my notes\n"
                          "C:\\ffmpeg\\\n"
                          "\n"
                          "\n"
                          ": job 0\n"
                          " -c:a flac\n"
                          "\n"
                          ".flac\n"
                          "\n\n\n\n\n\n\n\n\n\n\n"
                          "last";

TEST_F(WindowTest, SaveChangesOnlyTheLinesOfChangedValuesAndKeepsThePreviousFile) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteBytes(folder + "Redavuva.txt", kFile));
  Open(folder);
  Type(kOptionsEdit, L" -c:a flac -compression_level 8");
  Type(kPostEdit, L"cmd /c echo done");
  Press('S', true);
  std::string expected = kFile;
  expected.replace(expected.find(" -c:a flac"), 10, " -c:a flac -compression_level 8");
  expected.replace(expected.find("\n\n\n: job 0"), 3, "\n\ncmd /c echo done\n");
  EXPECT_EQ(ReadBytes(folder + "Redavuva.txt"), expected);
  EXPECT_EQ(ReadBytes(folder + "Redavuva.txt.previous"), kFile);
  EXPECT_TRUE(asked.empty());
  EXPECT_FALSE(IsWindowEnabled(Item(kSaveButton)));
  const std::wstring kept = L"; the previous file is kept as " +
                            Wide(folder + "Redavuva.txt.previous") +
                            L", which the plug-in does not read";
  const std::wstring gone = L"; the older file of that name is gone";
  EXPECT_TRUE(Holds(Text(kStatusBar), kept));
  EXPECT_FALSE(Holds(Text(kStatusBar), gone));
  // One previous file is kept: the next save replaces it, and says so.
  Type(kSuffixEdit, L".ogg");
  Press('S', true);
  EXPECT_EQ(ReadBytes(folder + "Redavuva.txt.previous"), expected);
  EXPECT_TRUE(Holds(Text(kStatusBar), kept + gone));
  // Saved, the window has nothing more to ask on close.
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(asked.empty());
}

TEST_F(WindowTest, SaveRefusesWhatTheFileCannotHoldAndMarksTheField) {
  struct Case {
    const char* label;
    std::wstring typed;
    const wchar_t* why;
  };
  const Case cases[] = {
      {"a character the code page lacks", L" -metadata title=\u4E2D", L"lacks (U+4E2D)"},
      {"a line break", L" -c:a flac\r\n-y", L"line break"},
      {"longer than the plug-in reads", L" " + std::wstring(511, L'x'), L"512 bytes long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The reference points into the array, so the difference is the case's index, 0 to 2. With a
    // folder of its own, no case can find another's .previous file.
    const std::string folder = MakeTestFolder(std::to_string(&c - cases));
    ASSERT_TRUE(WriteBytes(folder + "Redavuva.txt", kFile));
    Open(folder);
    Type(kOptionsEdit, c.typed);
    EXPECT_TRUE(Holds(Text(kOptionsNote), L"Cannot be saved: "));
    EXPECT_TRUE(Holds(Text(kOptionsNote), c.why));
    EXPECT_TRUE(Holds(Rows(kWarningsList, 1)[0], c.why));
    // What the command lines show is what a save would keep.
    EXPECT_TRUE(Holds(Text(kCommandsEdit), L"-i \"-\" -c:a flac \""));
    // Focus is moved away first, so that finding it on the options afterwards shows that the
    // refusal put it there.
    SetFocus(Item(kPostEdit));
    // All cases share one fixture, so the questions of the case before would add to the count.
    asked.clear();
    Press('S', true);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(Holds(asked[0].text, L"Line 4"));
    EXPECT_TRUE(Holds(asked[0].text, c.why));
    EXPECT_EQ(Focused(), kOptionsEdit);
    EXPECT_EQ(ReadBytes(folder + "Redavuva.txt"), kFile);
    EXPECT_FALSE(FileExists(folder + "Redavuva.txt.previous"));
  }
}

TEST_F(WindowTest, AFileThatCannotBeSavedInPlaceIsWrittenAnewWhenTheUserAgrees) {
  const std::string folder = MakeTestFolder();
  // Saved with a UTF-8 byte-order mark, which the plug-in reads as the start of line 1.
  const std::string file = "\xEF\xBB\xBF" + kFile;
  ASSERT_TRUE(WriteBytes(folder + "Redavuva.txt", file));
  Open(folder);
  Type(kPostEdit, L"cmd /c echo done");
  answers = {IDNO};
  // After the No, the file is untouched and the typed command is still unsaved, so the second
  // Ctrl+S asks again.
  Press('S', true);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(Holds(asked[0].text, L"byte-order mark dropped"));
  EXPECT_EQ(ReadBytes(folder + "Redavuva.txt"), file);
  answers = {IDYES};
  Press('S', true);
  ASSERT_EQ(asked.size(), 2u);
  const std::string saved = ReadBytes(folder + "Redavuva.txt");
  // Searching backwards from position 0 can match only at the start, so this also shows that the
  // byte-order mark is gone.
  EXPECT_EQ(saved.rfind("# my notes\n", 0), 0u) << saved;  // the note is a note again
  EXPECT_NE(saved.find("\ncmd /c echo done\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\nC:\\ffmpeg\\\n"), std::string::npos) << saved;
  EXPECT_EQ(ReadBytes(folder + "Redavuva.txt.previous"), file);
}

TEST_F(WindowTest, SaveAsksBeforeWritingOverAFileChangedOnDisk) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteBytes(folder + "Redavuva.txt", kFile));
  Open(folder);
  Type(kSubfolderEdit, L"1");
  const std::string theirs = kFile + "\n# added by someone else\n";
  // Written behind the window's back, after it has read the file and while it holds a change of
  // its own.
  ASSERT_TRUE(WriteBytes(folder + "Redavuva.txt", theirs));
  answers = {IDNO};
  Click(kSaveButton);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(Holds(asked[0].text, L"has changed on disk since it was opened"));
  // The mask leaves only the kind of buttons, without the bits for icon and default button.
  EXPECT_EQ(asked[0].buttons & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
  EXPECT_EQ(ReadBytes(folder + "Redavuva.txt"), theirs);
  answers = {IDYES};
  Click(kSaveButton);
  ASSERT_EQ(asked.size(), 2u);
  std::string ours = kFile;
  ours.replace(ours.find("\\\n\n"), 3, "\\\n1\n");
  EXPECT_EQ(ReadBytes(folder + "Redavuva.txt"), ours);
}

TEST_F(WindowTest, SaveAfterAnotherSettingsFileCameFirstWritesThatFileAndSaysSo) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteBytes(folder + "Redavuva.txt", kFile));
  Open(folder);
  Type(kSubfolderEdit, L"1");
  // Another program leaves a file that the plug-in's search finds before Redavuva.txt.
  ASSERT_TRUE(WriteBytes(folder + "Redavuva-a.txt", "# theirs\n"));
  answers = {IDYES};
  Click(kSaveButton);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(Holds(asked[0].text, Wide(folder + "Redavuva-a.txt")));
  EXPECT_TRUE(Holds(Text(kStatusBar), Wide("Saved " + folder + "Redavuva-a.txt;")));
  std::string ours = kFile;
  ours.replace(ours.find("\\\n\n"), 3, "\\\n1\n");
  EXPECT_EQ(ReadBytes(folder + "Redavuva-a.txt"), ours);
  EXPECT_EQ(ReadBytes(folder + "Redavuva-a.txt.previous"), "# theirs\n");
  EXPECT_EQ(ReadBytes(folder + "Redavuva.txt"), kFile);
}

// The failure names the file the save tried to write, not the one opened.
TEST_F(WindowTest, ASaveIntoAnotherSettingsFileThatFailsNamesThatFile) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteBytes(folder + "Redavuva.txt", kFile));
  Open(folder);
  Type(kSubfolderEdit, L"1");
  ASSERT_TRUE(WriteBytes(folder + "Redavuva-a.txt", "# theirs\n"));
  ASSERT_TRUE(SetFileAttributesA((folder + "Redavuva-a.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  answers = {IDYES, IDOK};
  Click(kSaveButton);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_TRUE(Holds(asked[1].text, Wide(folder + "Redavuva-a.txt cannot be saved: the file is "
                                                  "read-only")))
      << ToUtf8(asked[1].text);
  EXPECT_EQ(ReadBytes(folder + "Redavuva-a.txt"), "# theirs\n");
  EXPECT_EQ(ReadBytes(folder + "Redavuva.txt"), kFile);
}

TEST_F(WindowTest, ClosingWithUnsavedChangesAsks) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteBytes(folder + "Redavuva.txt", kFile));
  Open(folder);
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(asked.empty());  // nothing changed yet
  // The close above went through without a question, so a new window is needed.
  Open(folder);
  Type(kSuffixEdit, L".ogg");
  answers = {IDCANCEL};
  SendMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(Holds(asked[0].text, L"are not saved"));
  ASSERT_TRUE(IsWindow(window));
  // Esc closes too, and so asks again; this time the changes are saved first.
  answers = {IDYES};
  Press(VK_ESCAPE);
  EXPECT_FALSE(IsWindow(window));
  std::string saved = kFile;
  // The search finds the suffix line, since the "flac" in the options has no dot before it.
  saved.replace(saved.find(".flac"), 5, ".ogg");
  EXPECT_EQ(ReadBytes(folder + "Redavuva.txt"), saved);
}

// The request's file name may name a folder that is not there: the plug-in cannot use the folder
// for that request, but what the user typed is still theirs, and a better name makes the folder
// usable.
TEST_F(WindowTest, ASaveNameInAMissingFolderKeepsTheEditsAndAnotherNameMakesTheFolderUsableAgain) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteBytes(folder + "Redavuva.txt", kFile));
  std::string saved = kFile;
  saved.replace(saved.find(".flac"), 5, ".ogg");
  Open(folder);
  Type(kSuffixEdit, L".ogg");
  ShowPageOf(Page::Request);
  Type(kSaveNameEdit, L"nowhere\\clip.avi");
  EXPECT_TRUE(Holds(Text(kFileStatus), L"cannot enter"));
  EXPECT_FALSE(IsWindowEnabled(Item(kTryButton)));
  // Closing asks, and saving first saves.
  answers = {IDCANCEL};
  SendMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(Holds(asked[0].text, L"are not saved"));
  ASSERT_TRUE(IsWindow(window));
  Type(kSaveNameEdit, L"holiday.avi");
  EXPECT_TRUE(Holds(Text(kFileStatus), L"The plug-in reads"));
  EXPECT_TRUE(Holds(Text(kCommandsEdit), L"\"holiday.ogg\""));
  EXPECT_TRUE(IsWindowEnabled(Item(kTryButton)));
  EXPECT_TRUE(IsWindowEnabled(Item(kSaveButton)));
  Type(kSaveNameEdit, L"nowhere\\clip.avi");
  answers = {IDYES};
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(ReadBytes(folder + "Redavuva.txt"), saved);
  // Remembered with the folder it cannot use, the request opens it as unusable; another name
  // makes the file's values editable.
  Open(folder);
  EXPECT_TRUE(Holds(Text(kFileStatus), L"cannot enter"));
  ShowPageOf(Page::Request);
  Type(kSaveNameEdit, L"clip.avi");
  EXPECT_TRUE(IsWindowEnabled(Item(kSuffixEdit)));
  Type(kSuffixEdit, L".flac");
  EXPECT_TRUE(Holds(Text(kCommandsEdit), L"\"clip.flac\""));
  Press('S', true);
  EXPECT_EQ(ReadBytes(folder + "Redavuva.txt"), kFile);
}

// A log-off is held up while there are unsaved changes, with a reason Windows shows, not with a
// question of the window's own, which nobody may be there to answer.
TEST_F(WindowTest, ALogOffIsHeldUpWithoutAQuestionWhileChangesAreUnsaved) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteBytes(folder + "Redavuva.txt", kFile));
  Open(folder);
  EXPECT_TRUE(SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF));
  Type(kSuffixEdit, L".ogg");
  EXPECT_FALSE(SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF));
  EXPECT_TRUE(asked.empty());
  // The log-off did not happen: the window goes on as before.
  SendMessageW(window, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
  ASSERT_TRUE(IsWindow(window));
  EXPECT_EQ(ReadBytes(folder + "Redavuva.txt"), kFile);
  Press('S', true);
  EXPECT_TRUE(SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF));
  EXPECT_TRUE(asked.empty());
}

TEST_F(WindowTest, AFolderWithoutSettingsStartsFromAPresetWithTheFfmpegFolder) {
  const std::string folder = MakeTestFolder();
  Open(folder);
  EXPECT_TRUE(Holds(Text(kFileStatus), L"No settings file here"));
  EXPECT_EQ(TabCtrl_GetCurSel(Item(kPages)), static_cast<int>(Page::Presets));
  const std::vector<std::wstring> names = Rows(kPresetsList, 0);
  ASSERT_EQ(names.size(), static_cast<size_t>(kShippedPresetCount));
  const auto wanted = std::find(names.begin(), names.end(), L"h264-aac-mp4");
  ASSERT_NE(wanted, names.end());
  EXPECT_FALSE(Rows(kPresetsList, 1)[static_cast<size_t>(wanted - names.begin())].empty());
  // Selects the row by its place in the list, which stands for the user's click; kUsePreset then
  // has a preset to work on.
  ListView_SetItemState(Item(kPresetsList), static_cast<int>(wanted - names.begin()),
                        LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // The preset needs the ffmpeg folder first; without a backslash it gets one.
  Click(kUsePreset);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(Holds(asked[0].text, L"ffmpeg folder (line 1) first"));
  Type(kEncoderEdit, L"D:\\tools\\ffmpeg");
  Click(kUsePreset);
  EXPECT_EQ(AnsiText(kEncoderEdit), "D:\\tools\\ffmpeg\\");
  EXPECT_TRUE(Holds(Text(kPostEdit), L"D:\\tools\\ffmpeg\\join-video-audio.cmd"));
  Press('S', true);
  const ShippedPreset* preset = FindPreset("h264-aac-mp4");
  ASSERT_NE(preset, nullptr);
  std::string expected;
  std::string problem;
  // The expected bytes come from AdaptPreset with the backslash already on the folder, so the test
  // checks that the window saves what that function gives, under the preset's own file name.
  ASSERT_TRUE(AdaptPreset(*preset, "D:\\tools\\ffmpeg\\", &expected, &problem));
  EXPECT_EQ(ReadBytes(folder + preset->fileName), expected);
  EXPECT_TRUE(Holds(Text(kFileStatus), Wide(std::string("\"") + preset->fileName + "\"")));
}

}  // namespace
