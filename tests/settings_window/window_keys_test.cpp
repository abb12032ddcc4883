// The window as a keyboard user and a screen reader meet it: the tab order, the Alt+letter
// mnemonics (unique among what is shown at once), the window's keys, and a DPI change.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <map>

#include "common/text.h"
#include "support/files.h"
#include "support/paths.h"
#include "tests/settings_window/window_fixture.h"

namespace {

std::vector<std::string> Settings() {
  std::vector<std::string> v(18);
  v[0] = "C:\\ffmpeg\\";
  v[3] = " -c:a flac";
  v[5] = ".flac";
  return v;
}

// Focus inside a combo box is on its edit, which stands for the box.
int FocusedControl() {
  // Goes by the parent's class, so it works for any combo box, while the fixture's Focused knows
  // only the folder's box.
  HWND focus = GetFocus();
  wchar_t parentClass[32] = L"";
  GetClassNameW(GetParent(focus), parentClass, 32);
  if (lstrcmpiW(parentClass, WC_COMBOBOXW) == 0) focus = GetParent(focus);
  return GetDlgCtrlID(focus);
}

// The letter after '&' of every shown label and button, with its control.
std::multimap<wchar_t, int> Mnemonics(HWND window) {
  // A multimap keeps both controls when two share a letter; a plain map would hide the clash the
  // test looks for.
  std::multimap<wchar_t, int> letters;
  struct Walk {
    static BOOL CALLBACK Visit(HWND child, LPARAM data) {
      // Controls of the pages not shown are left out, because pages may reuse a letter: Alt+L has
      // a different field on Try, LastExport and Request.
      if (!IsWindowVisible(child)) return TRUE;
      wchar_t className[32] = L"";
      GetClassNameW(child, className, 32);
      if (lstrcmpiW(className, WC_STATICW) != 0 && lstrcmpiW(className, WC_BUTTONW) != 0)
        return TRUE;
      // A static with SS_NOPREFIX draws '&' as it is, so it has no mnemonic. The same style bit
      // means something else on a button, hence the class check.
      if (GetWindowLongW(child, GWL_STYLE) & SS_NOPREFIX && lstrcmpiW(className, WC_STATICW) == 0) {
        return TRUE;
      }
      wchar_t text[256] = L"";
      GetWindowTextW(child, text, 256);
      for (const wchar_t* p = text; *p != L'\0'; ++p) {
        if (p[0] == L'&' && p[1] != L'&' && p[1] != L'\0') {
          // Stored in lower case, so that "&Save" and "&suffix" would count as the same letter.
          reinterpret_cast<std::multimap<wchar_t, int>*>(data)->insert(
              {static_cast<wchar_t>(towlower(p[1])), GetDlgCtrlID(child)});
          break;
        }
      }
      return TRUE;
    }
  };
  EnumChildWindows(window, Walk::Visit, reinterpret_cast<LPARAM>(&letters));
  return letters;
}

// Tells the window that it moved to a monitor of 144 DPI, with the size Windows suggests then.
void MoveTo144Dpi(HWND window) {
  RECT now;
  GetWindowRect(window, &now);
  RECT suggested = {now.left, now.top, now.left + (now.right - now.left) * 3 / 2,
                    now.top + (now.bottom - now.top) * 3 / 2};
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
}

TEST_F(WindowTest, TabVisitsEveryFieldInOrderOnEachPage) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteSettings(folder, Settings()));
  Open(folder);
  Type(kSubfolderEdit, L"1");  // Save is enabled, and so in the order
  const std::vector<int> values = {kFolderBox,     kFolderBrowse, kEncoderEdit, kEncoderBrowse,
                                   kSubfolderEdit, kPostEdit,     kJobsList,    kOptionsEdit,
                                   kPrefixEdit,    kSuffixEdit,   kCommandEdit};
  const std::vector<int> bottom = {kSaveButton, kNewFromPreset, kCloseButton};
  struct Case {
    Page page;
    std::vector<int> controls;
  };
  const Case cases[] = {
      {Page::Warnings, {kWarningsList}},
      {Page::CommandLines, {kCommandsEdit, kCopyCommands}},
      {Page::Try, {kTryButton, kSecondsEdit, kTryResults}},  // Cancel only while a trial runs
      {Page::LastExport, {kLastLog}},
      {Page::Request,
       {kWidthEdit, kHeightEdit, kRateEdit, kAudioRateEdit, kChannelsEdit, kAudioCheck, kVideoCheck,
        kSaveNameEdit}},
      {Page::Presets, {kPresetsList, kUsePreset}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.page));
    ShowPageOf(c.page);
    // The page's own controls come between the shared fields and the bottom buttons.
    std::vector<int> expected = values;
    expected.insert(expected.end(), c.controls.begin(), c.controls.end());
    expected.insert(expected.end(), bottom.begin(), bottom.end());
    SetFocus(Item(kFolderBox));
    std::vector<int> forwards = {FocusedControl()};
    // One press for each expected control, the last of which wraps. On the Warnings page that is
    // 11 + 1 + 3 = 15 presses and, with the starting control, 16 entries.
    for (size_t i = 1; i <= expected.size(); ++i) {
      Press(VK_TAB);
      forwards.push_back(FocusedControl());
    }
    std::vector<int> ring = expected;
    ring.push_back(kFolderBox);  // and round again
    EXPECT_EQ(forwards, ring);
    // The loop ended on the folder's box, the first control, so one step back must wrap to the
    // last.
    Press(VK_TAB, false, true);  // Shift+Tab goes back
    EXPECT_EQ(FocusedControl(), kCloseButton);
  }
}

TEST_F(WindowTest, EveryLetterIsUniqueAndLeadsToItsField) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteSettings(folder, Settings()));
  Open(folder);
  for (int page = 0; page < kPageCount; ++page) {
    ShowPageOf(static_cast<Page>(page));
    const std::multimap<wchar_t, int> letters = Mnemonics(window);
    for (auto it = letters.begin(); it != letters.end(); ++it) {
      // Counted within one page. A letter used twice fails twice, once for each control that has
      // it.
      EXPECT_EQ(letters.count(it->first), 1u)
          << "page " << page << ": '" << static_cast<char>(it->first) << "' is taken twice";
    }
  }
  struct Case {
    Page page;
    wchar_t letter;
    int field;
  };
  const Case cases[] = {
      {Page::Warnings, L'f', kFolderBox},
      {Page::Warnings, L'm', kEncoderEdit},
      {Page::Warnings, L's', kSubfolderEdit},
      {Page::Warnings, L'p', kPostEdit},
      {Page::Warnings, L'j', kJobsList},
      {Page::Warnings, L't', kOptionsEdit},
      {Page::Warnings, L'o', kPrefixEdit},
      {Page::Warnings, L'a', kSuffixEdit},
      {Page::Warnings, L'd', kCommandEdit},
      {Page::Warnings, L'w', kWarningsList},
      {Page::CommandLines, L'i', kCommandsEdit},
      {Page::Try, L'l', kSecondsEdit},
      {Page::Try, L'u', kTryResults},
      {Page::LastExport, L'l', kLastLog},
      {Page::Request, L'w', kWidthEdit},
      {Page::Request, L'h', kHeightEdit},
      {Page::Request, L'r', kRateEdit},
      {Page::Request, L'l', kAudioRateEdit},
      {Page::Request, L'c', kChannelsEdit},
      {Page::Request, L'g', kSaveNameEdit},
      {Page::Presets, L'r', kPresetsList},
  };
  for (const Case& c : cases) {
    // The page has to be shown first, since the letter alone does not name the field: Alt+W leads
    // to kWarningsList on one page and to kWidthEdit on another.
    ShowPageOf(c.page);
    // From a button, and from the folder's box, where focus is when the window opens.
    SetFocus(Item(kCloseButton));
    AltLetter(c.letter);
    EXPECT_EQ(FocusedControl(), c.field)
        << "Alt+" << static_cast<char>(c.letter) << " on page " << static_cast<int>(c.page);
    SetFocus(GetWindow(Item(kFolderBox), GW_CHILD));
    AltLetter(c.letter);
    EXPECT_EQ(FocusedControl(), c.field)
        << "Alt+" << static_cast<char>(c.letter) << " on page " << static_cast<int>(c.page);
  }
  // A button's letter presses it.
  ShowPageOf(Page::Warnings);
  // The press is seen by its effect: the tab turns to the presets and focus lands in their list.
  AltLetter(L'n');
  EXPECT_EQ(TabCtrl_GetCurSel(Item(kPages)), static_cast<int>(Page::Presets));
  EXPECT_EQ(FocusedControl(), kPresetsList);
}

TEST_F(WindowTest, CtrlTabTurnsThePages) {
  Open("");
  // Set by hand, so that the steps below do not depend on the page the window opens on.
  ShowPageOf(Page::Warnings);
  Press(VK_TAB, true);
  EXPECT_EQ(TabCtrl_GetCurSel(Item(kPages)), static_cast<int>(Page::CommandLines));
  EXPECT_TRUE(IsWindowVisible(Item(kCommandsEdit)));
  EXPECT_FALSE(IsWindowVisible(Item(kWarningsList)));
  // The first press goes back to Warnings, the second wraps round to Presets.
  Press(VK_TAB, true, true);
  Press(VK_TAB, true, true);
  EXPECT_EQ(TabCtrl_GetCurSel(Item(kPages)), static_cast<int>(Page::Presets));
}

// Every label and check box shown, on every page, holds its whole text, at the window's first
// size and at its smallest, and at 144 DPI: a label is one line, and what does not fit is cut off.
TEST_F(WindowTest, EveryLabelShowsItsWholeText) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteSettings(folder, Settings()));
  Open(folder);
  struct Walk {
    static BOOL CALLBACK Visit(HWND child, LPARAM data) {
      if (!IsWindowVisible(child)) return TRUE;
      wchar_t className[32] = L"";
      GetClassNameW(child, className, 32);
      const LONG style = GetWindowLongW(child, GWL_STYLE);
      const bool label = lstrcmpiW(className, WC_STATICW) == 0 && !(style & SS_NOPREFIX);
      const bool box =
          lstrcmpiW(className, WC_BUTTONW) == 0 && (style & BS_TYPEMASK) == BS_AUTOCHECKBOX;
      if (!label && !box) return TRUE;
      wchar_t text[256] = L"";
      GetWindowTextW(child, text, 256);
      RECT client;
      GetClientRect(child, &client);
      HDC dc = GetDC(child);
      HGDIOBJ old =
          SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)));
      // A check box's text lies beside its box, which is about as wide as a line is high.
      TEXTMETRICW metrics;
      GetTextMetricsW(dc, &metrics);
      RECT needed = {0, 0, client.right - (box ? metrics.tmHeight + 4 : 0), 0};
      DrawTextW(dc, text, -1, &needed, DT_CALCRECT | DT_WORDBREAK);
      SelectObject(dc, old);
      ReleaseDC(child, dc);
      if (needed.bottom > client.bottom) {
        reinterpret_cast<std::vector<std::wstring>*>(data)->push_back(text);
      }
      return TRUE;
    }
  };
  auto check = [&](const char* when) {
    for (int page = 0; page < kPageCount; ++page) {
      ShowPageOf(static_cast<Page>(page));
      std::vector<std::wstring> cut;
      EnumChildWindows(window, Walk::Visit, reinterpret_cast<LPARAM>(&cut));
      for (const std::wstring& text : cut) {
        ADD_FAILURE() << when << ", page " << page << ": \"" << ToUtf8(text) << "\" is cut off";
      }
    }
  };
  check("as it opens");
  MINMAXINFO limits = {};
  SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  SetWindowPos(window, nullptr, 0, 0, limits.ptMinTrackSize.x, limits.ptMinTrackSize.y,
               SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  check("at its smallest");
  MoveTo144Dpi(window);
  Pump();
  check("at 144 DPI");
}

// Notes wrap at their width: after the window has grown, each shows its text laid out anew, as a
// window made at that size shows it, not its old lines beside the new ones.
TEST_F(WindowTest, AResizedWindowShowsItsNotesAsANewOneWould) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteSettings(folder, Settings()));
  Open(folder);
  auto pixels = [](HWND control) {
    RECT client;
    GetClientRect(control, &client);
    HDC dc = GetDC(control);
    std::vector<COLORREF> all;
    for (int y = 0; y < client.bottom; ++y) {
      for (int x = 0; x < client.right; ++x) all.push_back(GetPixel(dc, x, y));
    }
    ReleaseDC(control, dc);
    return all;
  };
  UpdateWindow(window);
  RECT before;
  GetWindowRect(window, &before);
  SetWindowPos(window, nullptr, 0, 0, (before.right - before.left) * 3 / 2,
               before.bottom - before.top, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  UpdateWindow(window);
  for (int id : {kEncoderNote, kSubfolderNote, kPostNote, kFileStatus}) {
    const std::vector<COLORREF> shown = pixels(Item(id));
    RedrawWindow(Item(id), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_TRUE(shown == pixels(Item(id)))
        << "note " << id << " shows old text: " << ToUtf8(Text(id));
  }
}

TEST_F(WindowTest, ADpiChangeScalesFontsAndLayout) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteSettings(folder, Settings()));
  Open(folder);
  auto fontHeight = [&] {
    LOGFONTW font = {};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Item(kOptionsEdit), WM_GETFONT, 0, 0)),
               sizeof font, &font);
    return std::abs(font.lfHeight);
  };
  auto height = [&](int id) {
    RECT rect;
    GetWindowRect(Item(id), &rect);
    return rect.bottom - rect.top;
  };
  const int font96 = fontHeight();
  const int edit96 = height(kOptionsEdit);
  MINMAXINFO limits96 = {};
  SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits96));
  const POINT minimum96 = limits96.ptMinTrackSize;
  MoveTo144Dpi(window);
  Pump();
  EXPECT_NEAR(fontHeight(), font96 * 1.5, 1.5);
  EXPECT_NEAR(height(kOptionsEdit), edit96 * 1.5, edit96 * 0.2);
  // The minimum size grows with it.
  MINMAXINFO limits = {};
  SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  // Fonts grow by whole pixels, so the layout by about as much as the DPI.
  for (double grown : {static_cast<double>(limits.ptMinTrackSize.x) / minimum96.x,
                       static_cast<double>(limits.ptMinTrackSize.y) / minimum96.y}) {
    EXPECT_GT(grown, 1.35);
    EXPECT_LT(grown, 1.75);
  }
}

}  // namespace
