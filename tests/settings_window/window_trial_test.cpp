// Try on the worker thread: a bar and a verdict per job, ffmpeg's own lines, Cancel, and a window
// that goes on answering while the trial runs.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include "common/text.h"
#include "settings/trial_worker.h"
#include "support/files.h"
#include "support/paths.h"
#include "tests/settings_window/window_fixture.h"

namespace {

// Job 0 (audio) and job 2 (video) with these options; null turns a job off.
std::vector<std::string> Jobs(const std::string& dir, const char* audio, const char* video) {
  std::vector<std::string> v(18);
  v[0] = dir;
  if (audio != nullptr) {
    v[3] = audio;
    v[5] = ".wav";
  }
  if (video != nullptr) {
    v[9] = video;
    v[11] = ".mkv";
  }
  return v;
}

class TrialTest : public WindowTest {
 protected:
  void OpenSmall(const std::string& folder) {
    Open(folder);
    ShowPageOf(Page::Request);
    Type(kWidthEdit, L"320");
    Type(kHeightEdit, L"240");
  }
  bool Running() { return IsWindowEnabled(Item(kCancelButton)) != 0; }
  bool Finished(DWORD ms) {
    return PumpUntil([&] { return IsWindowEnabled(Item(kTryButton)) != 0 && !Running(); }, ms);
  }
};

TEST_F(TrialTest, EachJobGetsItsVerdictWhileTheWindowGoesOnAnswering) {
  const std::string folder = MakeTestFolder();
  // The double takes the audio after a while, so that the trial lasts; the video job's encoder
  // rejects its arguments at once.
  ASSERT_TRUE(WriteSettings(folder, Jobs(DoubleDir(), " -c:a pcm_s16le -fake-start-delay-ms 3000",
                                         " -fake-exit-at-once -fake-exit-code 1")));
  OpenSmall(folder);
  Press(VK_F5);
  EXPECT_EQ(TabCtrl_GetCurSel(Item(kPages)), static_cast<int>(Page::Try));
  ASSERT_TRUE(Running()) << ToUtf8(Text(kTryResults)) << ToUtf8(Text(kStatusBar));
  EXPECT_FALSE(IsWindowEnabled(Item(kTryButton)));
  EXPECT_FALSE(IsWindowEnabled(Item(kFolderBox)));  // one folder at a time while it runs
  // Typing goes on while the worker tries: the panes follow at once.
  Type(kSuffixEdit, L".flac");
  EXPECT_TRUE(Holds(Text(kCommandsEdit), L"\"clip.flac\""));
  ASSERT_TRUE(Finished(120000));
  EXPECT_TRUE(Holds(Text(kTryVerdict + 0), L"accepted"));
  EXPECT_TRUE(Holds(Text(kTryVerdict + 1), L"does not run"));
  EXPECT_TRUE(Holds(Text(kTryVerdict + 2), L"rejected"));
  EXPECT_EQ(SendMessageW(Item(kTryBar + 0), PBM_GETPOS, 0, 0), 1000);
  const std::wstring results = Text(kTryResults);
  // The trial ran the values shown when it started.
  EXPECT_TRUE(Holds(results, L"\"clip.wav\""));
  EXPECT_TRUE(Holds(results, L"exit code 1"));
  EXPECT_TRUE(Holds(Text(kStatusBar), L"Not every job was accepted"));
}

TEST_F(TrialTest, TheRealFfmpegsOwnWordsAreShown) {
  if (!RealFfmpegPresent()) GTEST_SKIP() << "no real ffmpeg.exe in " << RealFfmpegDir();
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(
      WriteSettings(folder, Jobs(RealFfmpegDir(), " -c:a pcm_s16le", " -c:v no_such_codec")));
  OpenSmall(folder);
  Click(kTryButton);
  ASSERT_TRUE(Finished(120000));
  EXPECT_TRUE(Holds(Text(kTryVerdict + 0), L"accepted"));
  EXPECT_TRUE(Holds(Text(kTryVerdict + 2), L"rejected"));
  const std::wstring results = Text(kTryResults);
  EXPECT_TRUE(Holds(results, L"pcm_s16le"));
  EXPECT_TRUE(Holds(results, L"no_such_codec"));
  EXPECT_TRUE(Holds(results, L"Unknown encoder"));
}

TEST_F(TrialTest, CancelEndsALongTrial) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteSettings(folder, Jobs(DoubleDir(), nullptr, " -c:v ffv1")));
  OpenSmall(folder);  // and ten minutes of it
  ShowPageOf(Page::Try);
  Type(kSecondsEdit, L"600");
  Click(kTryButton);
  ASSERT_TRUE(
      PumpUntil([&] { return SendMessageW(Item(kTryBar + 2), PBM_GETPOS, 0, 0) > 0; }, 60000));
  // Esc cancels a running trial; it does not close the window.
  Press(VK_ESCAPE);
  ASSERT_TRUE(Finished(60000));
  ASSERT_TRUE(IsWindow(window));
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(Holds(Text(kTryVerdict + 2), L"cancelled"));
  EXPECT_LT(SendMessageW(Item(kTryBar + 2), PBM_GETPOS, 0, 0), 1000);
  EXPECT_TRUE(Holds(Text(kStatusBar), L"cancelled"));
}

// An encoder that has stopped reading leaves the trial's pump blocked in a write, which only ending
// the encoder undoes: each way of stopping the trial ends its programs at once.
TEST_F(TrialTest, CancelClosingAndTheEndOfTheSessionEndAnEncoderThatStoppedReading) {
  enum class Way { Cancel, Close, SessionEnd };
  struct Case {
    const char* how;
    Way way;
  };
  const Case cases[] = {
      {"Cancel pressed on the keyboard", Way::Cancel},
      {"the window closed", Way::Close},
      {"the session ending", Way::SessionEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const std::string folder = MakeTestFolder(std::to_string(&c - cases));
    // The double reads nothing and would hold on for a minute.
    ASSERT_TRUE(WriteSettings(
        folder, Jobs(DoubleDir(), nullptr, " -c:v ffv1 -fake-stop-reading 0 -fake-hold-ms 60000")));
    OpenSmall(folder);
    Click(kTryButton);
    ASSERT_TRUE(PumpUntil([&] { return Holds(Text(kTryVerdict + 2), L"streaming"); }, 60000));
    PumpUntil([] { return false; }, 500);  // the pump is blocked in its write by now
    asked.clear();
    const DWORD start = GetTickCount();
    switch (c.way) {
      case Way::Cancel:
        SetFocus(Item(kCancelButton));
        Press(VK_RETURN);
        break;
      case Way::Close:
        answers = {IDOK};
        SendMessageW(window, WM_CLOSE, 0, 0);
        break;
      case Way::SessionEnd:
        EXPECT_TRUE(SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF));
        SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        // Windows may end the process once the message returns: the trial is over by then, and
        // what it said is waiting to be shown.
        Pump();
        EXPECT_TRUE(Holds(Text(kTryResults), L"scratch folder removed"));
        break;
    }
    if (c.way != Way::Close) {
      EXPECT_TRUE(Finished(20000)) << "the double holds on for 60 s unless it is ended";
      EXPECT_TRUE(Holds(Text(kTryVerdict + 2), L"cancelled"));
      EXPECT_TRUE(Holds(Text(kTryResults), L"scratch folder removed"));
      // The keyboard still has somewhere to go.
      HWND focus = GetFocus();
      EXPECT_TRUE(focus != nullptr && IsChild(window, focus) && IsWindowEnabled(focus));
    } else {
      EXPECT_FALSE(IsWindow(window));
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_TRUE(Holds(asked[0].text, L"A trial is running"));
    }
    EXPECT_LT(GetTickCount() - start, 20000u);
    Close();
  }
}

TEST_F(TrialTest, TryStaysDisabledWhileATrialRunsWhateverElseIsDone) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteSettings(folder, Jobs(DoubleDir(), nullptr, " -c:v ffv1")));
  OpenSmall(folder);
  ShowPageOf(Page::Try);
  Type(kSecondsEdit, L"600");
  Click(kTryButton);
  ASSERT_TRUE(Running());
  // Saving, and taking a preset, show the values afresh.
  Type(kPostEdit, L"cmd /c echo done");
  Press('S', true);
  EXPECT_TRUE(Holds(Text(kStatusBar), L"Saved"));
  EXPECT_FALSE(IsWindowEnabled(Item(kTryButton)));
  ShowPageOf(Page::Presets);
  answers = {IDOK};
  Click(kUsePreset);
  EXPECT_TRUE(Holds(Text(kStatusBar), L"Filled in from the preset"));
  EXPECT_FALSE(IsWindowEnabled(Item(kTryButton)));
  EXPECT_TRUE(Running());
  // Another folder dropped on the window meanwhile says why it does not open.
  const std::wstring other = Wide(MakeTestFolder("other"));
  const size_t bytes = sizeof(DROPFILES) + (other.size() + 2) * sizeof(wchar_t);
  HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  auto* files = static_cast<DROPFILES*>(GlobalLock(drop));
  files->pFiles = sizeof(DROPFILES);
  files->fWide = TRUE;
  memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), other.c_str(),
         other.size() * sizeof(wchar_t));
  GlobalUnlock(drop);
  SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);  // the window frees it
  EXPECT_TRUE(Holds(Text(kStatusBar), L"once it has ended"));
  EXPECT_EQ(AnsiText(kFolderBox), folder);
}

// The report of a trial of five jobs with long values and ffmpeg's own lines runs past what an edit
// control takes by default (30,000 characters): its end says how the trial ended.
TEST_F(TrialTest, TheResultsKeepALongReportWhole) {
  Open("");
  std::wstring sent;
  for (int i = 0; i < 400; ++i) {
    const std::wstring line = L"report line " + std::to_wstring(i) + L" " + std::wstring(90, L'x');
    sent += line + L"\r\n";
    PostMessageW(window, kTrialLineMessage, 0, reinterpret_cast<LPARAM>(new std::wstring(line)));
  }
  ASSERT_GT(sent.size(), 30000u);
  // Every line taken.
  ASSERT_TRUE(PumpUntil(
      [&] {
        MSG message;
        return !PeekMessageW(&message, window, kTrialLineMessage, kTrialLineMessage, PM_NOREMOVE);
      },
      30000));
  const std::wstring shown = Text(kTryResults);
  EXPECT_EQ(shown.size(), sent.size());
  EXPECT_TRUE(shown == sent) << "the report's end is lost";
}

TEST_F(TrialTest, ClosingDuringATrialStopsItFirst) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteSettings(folder, Jobs(DoubleDir(), nullptr, " -c:v ffv1")));
  Open(folder);
  ShowPageOf(Page::Try);
  Type(kSecondsEdit, L"600");
  Click(kTryButton);
  ASSERT_TRUE(Running());
  answers = {IDOK};
  const DWORD start = GetTickCount();
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_LT(GetTickCount() - start, 30000u);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(Holds(asked[0].text, L"A trial is running"));
}

}  // namespace
