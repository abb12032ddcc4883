// Opening a folder, the values by name, and what the window shows while the user types: the
// command lines, the warnings beside their fields and in the list, the request, the last export.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include "common/text.h"
#include "generation_under_test.h"
#include "settings/remember.h"
#include "support/files.h"
#include "support/paths.h"
#include "tests/settings_window/window_fixture.h"

namespace {

// The raw formats of this generation's command lines, as the README states them.
const char* const kAudioFormat =
    kGenerationBits == 32 ? "-f s16le -acodec pcm_s16le" : "-f f32le -acodec pcm_f32le";
const char* const kPixelFormat = kGenerationBits == 32 ? "bgr24" : "rgba64le";

// 18 values: job 0 writes audio, job 2 video; everything else is off.
std::vector<std::string> Values(const std::string& encoderDir) {
  std::vector<std::string> v(18);
  v[0] = encoderDir;
  // The leading blank belongs to the value: the command line adds none of its own between the
  // input and the options.
  v[3] = " -c:a pcm_s16le";
  v[5] = ".wav";
  v[9] = " -c:v ffv1";
  v[11] = ".mkv";
  return v;
}

// Builds the expected line independently of the window. Options go in exactly as given, so a
// missing blank shows up in the result, and the default size and rate are those expected before a
// request is typed.
std::wstring VideoLine(const std::string& dir, const std::string& options, const std::string& name,
                       const std::string& size = "1920x1080",
                       const std::string& rate = "30000/1001") {
  return Wide("\"" + dir + "ffmpeg.exe\" -y -f rawvideo -vcodec rawvideo -pix_fmt " + kPixelFormat +
              " -s " + size + " -r " + rate + " -i \"-\"" + options + " \"" + name + "\"");
}

TEST_F(WindowTest, ShowsEveryValueByNameAndTheCommandLinesTheTemplatesMake) {
  const std::string folder = MakeTestFolder();
  // Comments move the values away from their value lines.
  ASSERT_TRUE(WriteBytes(
      folder + "Redavuva.txt", "# notes\r\n# more notes\r\n" + [] {
        std::string bytes;
        for (const std::string& v : Values("C:\\tools\\")) bytes += v + "\r\n";
        return bytes;
      }()));
  Open(folder);
  EXPECT_EQ(AnsiText(kEncoderEdit), "C:\\tools\\");
  EXPECT_TRUE(Holds(Text(kEncoderLabel), L"(line 1)"));
  EXPECT_TRUE(Holds(Text(kEncoderNote), L"encoderDir, file line 3."));
  EXPECT_TRUE(Holds(Text(kSubfolderNote), L"Any text at all, even one blank, turns it on"));
  EXPECT_TRUE(Holds(Text(kPostNote), L"runs a program"));
  EXPECT_TRUE(Holds(Text(kFileStatus), L"Redavuva.txt"));
  // Column 1 tells whether a job is on. Jobs 0 and 2 are the two with a suffix in Values.
  EXPECT_EQ(Rows(kJobsList, 1), (std::vector<std::wstring>{L"yes", L"no", L"yes", L"no", L"no"}));
  // Column 3 holds the output name of a job that is on, and the reason for one that is off, as the
  // next check on job 1 shows.
  EXPECT_EQ(Rows(kJobsList, 3)[2], L"clip.mkv");
  EXPECT_TRUE(Holds(Rows(kJobsList, 3)[1], L"nameSuffix (line 9) is empty"));

  const std::wstring commands = Text(kCommandsEdit);
  // The closing CR LF is part of the check: nothing may follow the output name on the line of job
  // 0.
  EXPECT_TRUE(Holds(commands, L"job 0: \"C:\\tools\\ffmpeg.exe\" -y " + Wide(kAudioFormat) +
                                  L" -ac 2 -ar 48000 -i \"-\" -c:a pcm_s16le \"clip.wav\"\r\n"));
  EXPECT_TRUE(Holds(commands, L"job 2: " + VideoLine("C:\\tools\\", " -c:v ffv1", "clip.mkv")));

  // The selected job's fields and its own command line.
  ListView_SetItemState(Item(kJobsList), 2, LVIS_SELECTED | LVIS_FOCUSED,
                        LVIS_SELECTED | LVIS_FOCUSED);
  Pump();
  EXPECT_EQ(AnsiText(kOptionsEdit), " -c:v ffv1");
  EXPECT_TRUE(Holds(Text(kOptionsLabel), L"(line 10)"));
  EXPECT_TRUE(Holds(Text(kOptionsNote), L"job2.options, file line 12."));
  EXPECT_EQ(Text(kCommandEdit), VideoLine("C:\\tools\\", " -c:v ffv1", "clip.mkv"));
  EXPECT_TRUE(Holds(Text(kJobFacts), L"\"clip.mkv\""));
}

TEST_F(WindowTest, TypingRemakesTheCommandLineAndTheWarningsWithoutWritingAnything) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteSettings(folder, Values(DoubleDir())));
  // Kept to compare with the file at the end, after two edits that change what the window shows.
  const std::string before = ReadBytes(folder + "Redavuva.txt");
  Open(folder);
  EXPECT_EQ(Rows(kWarningsList, 1), std::vector<std::wstring>{L"No warnings."});
  // The options and suffix fields show the selected job, so job 2 has to be selected before
  // anything is typed into them.
  ListView_SetItemState(Item(kJobsList), 2, LVIS_SELECTED, LVIS_SELECTED);
  Pump();

  Type(kOptionsEdit, L"-c:v libx264");  // without its leading blank
  // The options now touch the input argument, as in -i "-"-c:v libx264. The window has to show
  // this faulty line as it would be run, not a repaired one.
  EXPECT_EQ(Text(kCommandEdit), VideoLine(DoubleDir(), "-c:v libx264", "clip.mkv"));
  EXPECT_TRUE(Holds(Text(kCommandsEdit), VideoLine(DoubleDir(), "-c:v libx264", "clip.mkv")));
  EXPECT_TRUE(Holds(Text(kOptionsNote), L"Warning: "));
  EXPECT_TRUE(Holds(Text(kOptionsNote), L"blank"));
  const std::vector<std::wstring> places = Rows(kWarningsList, 0);
  // Fatal on a mismatch, because places[0] is read next.
  ASSERT_EQ(places.size(), 1u);
  EXPECT_EQ(places[0], L"line 10");
  EXPECT_EQ(Rows(kJobsList, 2)[2], L"1");  // job 2 has a warning
  EXPECT_TRUE(IsWindowEnabled(Item(kSaveButton)));
  wchar_t title[512];
  GetWindowTextW(window, title, 512);
  // The asterisk in front of the title goes with the enabled Save button: both tell of edits that
  // are not yet in the file.
  EXPECT_EQ(title[0], L'*');

  // An empty suffix turns the job off: its line goes from every pane.
  Type(kSuffixEdit, L"");
  EXPECT_EQ(Rows(kJobsList, 1)[2], L"no");
  EXPECT_EQ(Text(kCommandsEdit).find(L"job 2:"), std::wstring::npos);
  EXPECT_EQ(ReadBytes(folder + "Redavuva.txt"), before);
}

TEST_F(WindowTest, ChoosingAWarningPutsTheCursorInItsField) {
  const std::string folder = MakeTestFolder();
  std::vector<std::string> values = Values(DoubleDir());
  values[12] = "-c:v ffv1";  // job 3: options without their blank
  values[14] = ".mov";
  ASSERT_TRUE(WriteSettings(folder, values));
  Open(folder);
  const std::vector<std::wstring> places = Rows(kWarningsList, 0);
  // The row is found by its place text, so the test does not depend on the order of the list or on
  // other warnings in it.
  const auto row = std::find(places.begin(), places.end(), L"line 13");
  ASSERT_NE(row, places.end());
  HWND list = Item(kWarningsList);
  // Focus starts in the list, so finding it in the options field afterwards proves that Return
  // moved it.
  SetFocus(list);
  ListView_SetItemState(list, static_cast<int>(row - places.begin()), LVIS_SELECTED | LVIS_FOCUSED,
                        LVIS_SELECTED | LVIS_FOCUSED);
  Press(VK_RETURN);
  EXPECT_EQ(Focused(), kOptionsEdit);
  EXPECT_EQ(AnsiText(kOptionsEdit), "-c:v ffv1");
  EXPECT_TRUE(Holds(Text(kOptionsLabel), L"(line 13)"));
  EXPECT_EQ(ListView_GetNextItem(Item(kJobsList), -1, LVNI_SELECTED), 3);
}

TEST_F(WindowTest, TheFolderWarningsShowBesideTheFileAndInTheList) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteSettings(folder, Values(DoubleDir())));
  // Two names now match the settings pattern. The texts below expect this second file to be the
  // one in use and Redavuva.txt to be reported as the extra match.
  ASSERT_TRUE(WriteSettings(folder, Values(DoubleDir()), "Redavuva-second.txt"));
  ASSERT_TRUE(WriteBytes(folder + "Rerevuri2.txt", "C:\\ffmpeg\\\r\n"));
  Open(folder);
  EXPECT_TRUE(Holds(Text(kFileStatus), L"\"Redavuva-second.txt\""));
  EXPECT_TRUE(Holds(Text(kFileStatus), L"Warning: "));
  const std::vector<std::wstring> warnings = Rows(kWarningsList, 1);
  ASSERT_EQ(warnings.size(), 2u);
  // The two warnings are joined before the search, so either may come first.
  EXPECT_TRUE(Holds(warnings[0] + warnings[1], L"\"Rerevuri2.txt\" looks like a settings file"));
  EXPECT_TRUE(Holds(warnings[0] + warnings[1], L"\"Redavuva.txt\" also matches"));
  // A warning about the folder belongs to no value line, so its place reads "folder" instead of a
  // line number.
  EXPECT_EQ(Rows(kWarningsList, 0), (std::vector<std::wstring>{L"folder", L"folder"}));
}

TEST_F(WindowTest, TheRequestChangesTheCommandLinesAndIsRemembered) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteSettings(folder, Values(DoubleDir())));
  Open(folder);
  ShowPageOf(Page::Request);
  Type(kWidthEdit, L"1280");
  Type(kHeightEdit, L"720");
  Type(kRateEdit, L"25");
  // The extension typed here gives way to the job's suffix: holiday.avi becomes holiday.mkv for
  // job 2.
  Type(kSaveNameEdit, L"holiday.avi");
  SendMessageW(Item(kAudioCheck), BM_CLICK, 0, 0);  // audio no longer exported
  Pump();
  const std::wstring commands = Text(kCommandsEdit);
  // The whole number typed as the rate comes out as a fraction, 25 as 25/1.
  EXPECT_TRUE(Holds(commands, L"job 2: " + VideoLine(DoubleDir(), " -c:v ffv1", "holiday.mkv",
                                                     "1280x720", "25/1")));
  EXPECT_EQ(commands.find(L"job 0:"), std::wstring::npos);
  // Job 0 still has its suffix, so the reason shown has to come from the request and not from the
  // settings file.
  EXPECT_TRUE(Holds(Rows(kJobsList, 3)[0], L"the export has no audio"));

  // A new window, as at the next start, composes for the same request.
  Open(folder);
  EXPECT_EQ(Text(kWidthEdit), L"1280");
  EXPECT_EQ(Text(kRateEdit), L"25");
  EXPECT_EQ(Text(kSaveNameEdit), L"holiday.avi");
  EXPECT_EQ(SendMessageW(Item(kAudioCheck), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_TRUE(Holds(Text(kCommandsEdit), L"\"holiday.mkv\""));
}

// The recent folders are in the box's list, the newest first. A folder opens once it is chosen:
// with Enter, or a click, in the dropped list, or with Enter after the arrow keys have stepped to
// it in the closed box; each step only shows it.
TEST_F(WindowTest, ARecentFolderOpensWhenChosenNotAtEachArrowStep) {
  const std::string first = MakeTestFolder("first");
  const std::string second = MakeTestFolder("second");
  ASSERT_TRUE(WriteSettings(first, Values("C:\\first\\")));
  ASSERT_TRUE(WriteSettings(second, Values("C:\\second\\")));
  Open(first);
  Type(kFolderBox, Wide(second));
  Press(VK_RETURN);
  EXPECT_EQ(AnsiText(kEncoderEdit), "C:\\second\\");
  HWND box = Item(kFolderBox);
  ASSERT_EQ(SendMessageW(box, CB_GETCOUNT, 0, 0), 2);
  wchar_t item[MAX_PATH];
  SendMessageW(box, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(item));
  EXPECT_EQ(std::wstring(item), Wide(first));

  SetFocus(GetWindow(box, GW_CHILD));
  for (int step = 0; step < 3 && AnsiText(kFolderBox) != first; ++step) {
    Press(VK_DOWN);
    ASSERT_EQ(AnsiText(kEncoderEdit), "C:\\second\\") << "opened at an arrow step";
    ASSERT_NE(SendMessageW(box, CB_GETCURSEL, 0, 0), CB_ERR);
  }
  ASSERT_EQ(AnsiText(kFolderBox), first);
  Press(VK_RETURN);
  EXPECT_EQ(AnsiText(kEncoderEdit), "C:\\first\\");

  // The dropped list: the newest (the open folder) first, then the one before.
  SendMessageW(box, CB_SHOWDROPDOWN, TRUE, 0);
  Pump();
  ASSERT_TRUE(SendMessageW(box, CB_GETDROPPEDSTATE, 0, 0));
  for (int step = 0; step < 3 && SendMessageW(box, CB_GETCURSEL, 0, 0) != 1; ++step) {
    Press(VK_DOWN);
    ASSERT_EQ(AnsiText(kEncoderEdit), "C:\\first\\") << "opened at an arrow step";
  }
  ASSERT_EQ(SendMessageW(box, CB_GETCURSEL, 0, 0), 1);
  Press(VK_RETURN);
  EXPECT_FALSE(SendMessageW(box, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(AnsiText(kEncoderEdit), "C:\\second\\");
  EXPECT_TRUE(asked.empty());
}

// A remembered folder that has gone since says so once, leaves the list, and the box shows the
// folder that is open again.
TEST_F(WindowTest, ARecentFolderThatIsGoneLeavesTheList) {
  const std::string gone = MakeTestFolder("gone");
  const std::string kept = MakeTestFolder("kept");
  ASSERT_TRUE(WriteSettings(kept, Values("C:\\kept\\")));
  Open(gone);
  Type(kFolderBox, Wide(kept));
  Press(VK_RETURN);
  ASSERT_TRUE(RemoveDirectoryA(gone.c_str()));
  HWND box = Item(kFolderBox);
  ASSERT_EQ(SendMessageW(box, CB_GETCOUNT, 0, 0), 2);
  SetFocus(GetWindow(box, GW_CHILD));
  SendMessageW(box, CB_SHOWDROPDOWN, TRUE, 0);
  Press(VK_DOWN);
  Press(VK_RETURN);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(Holds(asked[0].text, L"There is no folder " + Wide(gone)));
  EXPECT_EQ(SendMessageW(box, CB_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(AnsiText(kFolderBox), kept);
  EXPECT_EQ(AnsiText(kEncoderEdit), "C:\\kept\\");
  // And it stays out of the list at the next start.
  Open("");
  EXPECT_EQ(SendMessageW(Item(kFolderBox), CB_GETCOUNT, 0, 0), 1);
}

// The box shows the folder that is open whenever no other opens: Enter in an empty box names no
// folder, and a recent folder chosen while the user keeps their unsaved changes stays unopened.
TEST_F(WindowTest, TheFolderBoxShowsTheOpenFolderWhenNoOtherOpens) {
  const std::string first = MakeTestFolder("first");
  const std::string second = MakeTestFolder("second");
  ASSERT_TRUE(WriteSettings(first, Values("C:\\first\\")));
  ASSERT_TRUE(WriteSettings(second, Values("C:\\second\\")));
  Open(second);
  Open(first);
  Type(kSuffixEdit, L".ogg");
  Type(kFolderBox, L"");
  Press(VK_RETURN);
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(Holds(Text(kStatusBar), L"Type the folder"));
  HWND box = Item(kFolderBox);
  SetFocus(GetWindow(box, GW_CHILD));
  SendMessageW(box, CB_SHOWDROPDOWN, TRUE, 0);
  for (int step = 0; step < 3 && AnsiText(kFolderBox) != second; ++step) Press(VK_DOWN);
  ASSERT_EQ(AnsiText(kFolderBox), second);
  answers = {IDCANCEL};
  Press(VK_RETURN);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(Holds(asked[0].text, L"are not saved"));
  EXPECT_EQ(AnsiText(kFolderBox), first);
  EXPECT_EQ(AnsiText(kEncoderEdit), "C:\\first\\");
  EXPECT_EQ(Text(kSuffixEdit), L".ogg");
}

// Closed maximised, or maximised when the session ends, the window comes back maximised.
TEST_F(WindowTest, AWindowLeftMaximisedComesBackMaximised) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteSettings(folder, Values(DoubleDir())));
  Open(folder);
  ShowWindow(window, SW_MAXIMIZE);
  Pump();
  ASSERT_TRUE(IsZoomed(window));
  SendMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_FALSE(IsWindow(window));
  Open(folder);
  EXPECT_TRUE(IsZoomed(window));
  EXPECT_TRUE(IsWindowVisible(window));
  ShowWindow(window, SW_RESTORE);
  Pump();
  SendMessageW(window, WM_CLOSE, 0, 0);
  Open(folder);
  EXPECT_FALSE(IsZoomed(window));

  ShowWindow(window, SW_MAXIMIZE);
  Pump();
  EXPECT_TRUE(SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF));
  SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  // Once the session has ended the process may be gone without its window's end.
  const Remembered remembered = Recall(registryKey);
  ASSERT_TRUE(remembered.placed);
  EXPECT_EQ(remembered.placement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
}

// A folder dropped on the window, or a file in it, opens that folder.
TEST_F(WindowTest, ADroppedSettingsFileOpensItsFolder) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteSettings(folder, Values("C:\\dropped\\")));
  Open("");
  const std::wstring path = Wide(folder + "Redavuva.txt");
  // A drop block is the header followed by a list of paths. Each path ends with a null and the
  // list with one more, hence the two extra characters.
  const size_t bytes = sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t);
  // Zeroed memory supplies both closing nulls, since the copy below takes the path's characters
  // without a terminator.
  HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  auto* files = static_cast<DROPFILES*>(GlobalLock(drop));
  // Offset of the path list from the start of the block; here it follows the header directly.
  files->pFiles = sizeof(DROPFILES);
  files->fWide = TRUE;
  memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), path.c_str(),
         path.size() * sizeof(wchar_t));
  GlobalUnlock(drop);
  SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);  // the window frees it
  Pump();
  EXPECT_EQ(AnsiText(kEncoderEdit), "C:\\dropped\\");
  EXPECT_EQ(AnsiText(kFolderBox), folder);
}

TEST_F(WindowTest, TheLastExportIsToldInWords) {
  struct Case {
    const char* log;
    const wchar_t* meaning;
  };
  // The order of log lines decides. An abort after the command line means a stopped export, while
  // a command line after an abort means that a later job was started.
  const Case cases[] = {
      {nullptr, L"No export into this folder has written a log yet"},
      {"\"x\\ffmpeg.exe\" -y ...\r\n<ABORT in 2> holiday\r\n", L"stopped at job 2 (video)"},
      {"<ABORT in 0> a\r\n\"x\\ffmpeg.exe\" -y ...\r\n", L"did not stop at a job"},
  };
  for (const Case& c : cases) {
    // The offset of c in the array, 0 to 2, gives each case its own folder. This works because c
    // is a reference into the array, not a copy.
    const std::string folder = MakeTestFolder(std::to_string(&c - cases));
    ASSERT_TRUE(WriteSettings(folder, Values(DoubleDir())));
    const std::string logName = kGenerationBits == 32 ? "Redavuva.log" : "Rerevuri2.log";
    // A null log means that no file is written at all, which differs from an empty log.
    if (c.log != nullptr) {
      ASSERT_TRUE(WriteBytes(folder + logName, c.log));
    }
    Open(folder);
    EXPECT_TRUE(Holds(Text(kLastMeaning), c.meaning));
    if (c.log != nullptr) {
      EXPECT_TRUE(Holds(Text(kLastLog), Wide(std::string(c.log))));
    }
  }
}

// The log is the one beside the settings file the plug-in reads: with no folder it can use, there
// is none to show, whatever log lies in the folder the program happens to be in.
TEST_F(WindowTest, NoLogIsShownWithoutAFolderThePluginCanUse) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteSettings(folder, Values(DoubleDir())));
  const std::string logName = kGenerationBits == 32 ? "Redavuva.log" : "Rerevuri2.log";
  ASSERT_TRUE(WriteBytes(folder + logName, "<ABORT in 2> holiday\r\n"));
  // A folder whose name the ANSI code page cannot hold (which the tests' clean-up cannot name).
  const std::wstring unusable = Wide(MakeTestFolder("unusable")) + L"\u4E2D\\";
  ASSERT_TRUE(CreateDirectoryW(unusable.c_str(), nullptr) ||
              GetLastError() == ERROR_ALREADY_EXISTS);
  struct Case {
    const char* what;
    std::wstring folder;
  };
  const Case cases[] = {{"no folder open", L""}, {"a folder the plug-in cannot use", unusable}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder with the log is the one the program was in last.
    Open(folder);
    ASSERT_TRUE(Holds(Text(kLastMeaning), L"stopped at job 2"));
    Open("");
    if (!c.folder.empty()) {
      Type(kFolderBox, c.folder);
      Press(VK_RETURN);
      ASSERT_EQ(Text(kFolderBox), c.folder);
    }
    EXPECT_EQ(Text(kLastMeaning).find(L"stopped at"), std::wstring::npos)
        << ToUtf8(Text(kLastMeaning));
    EXPECT_EQ(Text(kLastLog), L"");
  }
  Close();
  RemoveDirectoryW(unusable.c_str());
}

// Where the plug-in's search for its settings file names more characters than Windows takes, it
// never finds one: the window offers no new file there, which no export would read.
TEST_F(WindowTest, AFolderTooLongForThePluginsSearchOffersNoFile) {
  std::vector<std::wstring> levels = {Wide(MakeTestFolder())};
  // 250 characters with the final backslash, and the search's "Redavuva*.txt" after them.
  while (levels.back().size() < 250) {
    const size_t room = 250 - levels.back().size() - 1;
    levels.push_back(levels.back() + std::wstring(room < 100 ? room : 100, L'd') + L"\\");
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + levels.back()).c_str(), nullptr)) << GetLastError();
  }
  Open(ToUtf8(levels.back()));
  EXPECT_TRUE(Holds(Text(kFileStatus), L"use a shorter folder")) << ToUtf8(Text(kFileStatus));
  for (int id : {kNewFromPreset, kEncoderEdit, kOptionsEdit, kSaveButton}) {
    EXPECT_FALSE(IsWindowEnabled(Item(id))) << "control " << id;
  }
  Close();
  for (size_t at = levels.size() - 1; at > 0; --at) {
    RemoveDirectoryW((L"\\\\?\\" + levels[at]).c_str());
  }
}

}  // namespace
