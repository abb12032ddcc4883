// The window's controls, made in tab order from one table, and their layout in dialog units of the
// window's font, so that they follow its DPI and the user's font size.
#include <windows.h>
#include <commctrl.h>
#include <uxtheme.h>

#include "check/shown.h"
#include "check/text.h"
#include "settings/window_state.h"

namespace {

// BuildControls walks the table to create the controls at zero size, fills the tabs, columns and
// job rows, and ends with ShowPage, which shows one page's panel and hides the others. ApplyFont
// then sets the font and the dialog units derived from it, which Place, LayOut and
// MinimumClientSize read, so it must run before them. LayOut works down the left column, sizes the
// tab control, and hands each page its share of the space through LayOutPage. Controls are found
// again by id through Control, so no handles are kept here.
constexpr const wchar_t* kPageClass = L"SettingsWindowPage";

constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT;
// SS_NOPREFIX shows an ampersand in a path or command as it is. Labels lack it, because there the
// ampersand marks the Alt letter.
constexpr DWORD kNote = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
// One line only, cut with an ellipsis where it does not fit, for notes that get the height of a
// single line.
constexpr DWORD kLineNote =
    WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_ENDELLIPSIS;
constexpr DWORD kEdit = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
// Without ES_AUTOHSCROLL a long command line wraps at the pane's width. The export log adds that
// style and a horizontal bar to keep its lines whole. ES_NOHIDESEL keeps a selection visible when
// focus leaves.
constexpr DWORD kPane = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE |
                        ES_READONLY | ES_AUTOVSCROLL | ES_NOHIDESEL;
constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kCheck = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
// LVS_SHOWSELALWAYS keeps the chosen row marked while focus is elsewhere, such as in the fields of
// the chosen job.
constexpr DWORD kList = WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
                        LVS_SHOWSELALWAYS | LVS_NOSORTHEADER;
// No WS_VISIBLE: a panel stays hidden until ShowPage picks it. WS_CLIPCHILDREN keeps the panel's
// background fill from painting over its controls.
constexpr DWORD kPanel = WS_CHILD | WS_CLIPCHILDREN;

// One control to create. The row of a parent must come before the rows that name it, because
// BuildControls looks the parent up by id when it reaches them.
struct ControlRow {
  int id;
  int parent;  // 0: the window; otherwise the page it lies on
  const wchar_t* windowClass;
  const wchar_t* text;
  DWORD style;
  DWORD exStyle;
};

// Tab order is this order. A label comes right before its field, which makes it the field's
// name for a screen reader and its Alt+letter move there. Letters are unique among the controls
// shown at once: the window's own with each page's.
const ControlRow kControls[] = {
    {kFolderLabel, 0, WC_STATICW, L"&Folder:", kLabel, 0},
    {kFolderBox, 0, WC_COMBOBOXW, L"",
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0},
    {kFolderBrowse, 0, WC_BUTTONW, L"&Browse...", kButton, 0},
    {kFileStatus, 0, WC_STATICW, L"", kNote, 0},
    {kEncoderLabel, 0, WC_STATICW, L"ff&mpeg folder (line 1):", kLabel, 0},
    {kEncoderEdit, 0, WC_EDITW, L"", kEdit, WS_EX_CLIENTEDGE},
    {kEncoderBrowse, 0, WC_BUTTONW, L"Brows&e...", kButton, 0},
    {kEncoderNote, 0, WC_STATICW, L"", kNote, 0},
    {kSubfolderLabel, 0, WC_STATICW, L"&Sub-folder switch (line 2):", kLabel, 0},
    {kSubfolderEdit, 0, WC_EDITW, L"", kEdit, WS_EX_CLIENTEDGE},
    {kSubfolderNote, 0, WC_STATICW, L"", kNote, 0},
    {kPostLabel, 0, WC_STATICW, L"&Post-command (line 3):", kLabel, 0},
    {kPostEdit, 0, WC_EDITW, L"", kEdit, WS_EX_CLIENTEDGE},
    {kPostNote, 0, WC_STATICW, L"", kNote, 0},
    {kJobsLabel, 0, WC_STATICW, L"&Jobs:", kLabel, 0},
    {kJobsList, 0, WC_LISTVIEWW, L"", kList, WS_EX_CLIENTEDGE},
    {kOptionsLabel, 0, WC_STATICW, L"Op&tions:", kLabel, 0},
    {kOptionsEdit, 0, WC_EDITW, L"", kEdit, WS_EX_CLIENTEDGE},
    {kOptionsNote, 0, WC_STATICW, L"", kLineNote, 0},
    {kPrefixLabel, 0, WC_STATICW, L"Text bef&ore the name:", kLabel, 0},
    {kPrefixEdit, 0, WC_EDITW, L"", kEdit, WS_EX_CLIENTEDGE},
    {kPrefixNote, 0, WC_STATICW, L"", kLineNote, 0},
    {kSuffixLabel, 0, WC_STATICW, L"Text &after the name:", kLabel, 0},
    {kSuffixEdit, 0, WC_EDITW, L"", kEdit, WS_EX_CLIENTEDGE},
    {kSuffixNote, 0, WC_STATICW, L"", kLineNote, 0},
    {kJobFacts, 0, WC_STATICW, L"", kNote, 0},
    {kCommandLabel, 0, WC_STATICW, L"Comman&d line of this job:", kLabel, 0},
    {kCommandEdit, 0, WC_EDITW, L"", kPane, WS_EX_CLIENTEDGE},
    {kPages, 0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TCS_MULTILINE,
     WS_EX_CONTROLPARENT},

    {kWarningsPage, kPages, kPageClass, L"", kPanel, WS_EX_CONTROLPARENT},
    {kWarningsLabel, kWarningsPage, WC_STATICW,
     L"&Warnings (Enter or a double click goes to the field):", kLabel, 0},
    {kWarningsList, kWarningsPage, WC_LISTVIEWW, L"", kList, WS_EX_CLIENTEDGE},
    {kWarningDetail, kWarningsPage, WC_STATICW, L"", kNote, 0},

    {kCommandsPage, kPages, kPageClass, L"", kPanel, WS_EX_CONTROLPARENT},
    {kCommandsLabel, kCommandsPage, WC_STATICW, L"Command l&ines of the jobs that run, as logged:",
     kLabel, 0},
    {kCommandsEdit, kCommandsPage, WC_EDITW, L"", kPane, WS_EX_CLIENTEDGE},
    {kCopyCommands, kCommandsPage, WC_BUTTONW, L"&Copy", kButton, 0},

    {kTryPage, kPages, kPageClass, L"", kPanel, WS_EX_CONTROLPARENT},
    {kTryButton, kTryPage, WC_BUTTONW, L"T&ry (F5)", kButton, 0},
    {kCancelButton, kTryPage, WC_BUTTONW, L"&Cancel", kButton | WS_DISABLED, 0},
    {kSecondsLabel, kTryPage, WC_STATICW, L"Stream &length (seconds):", kLabel, 0},
    {kSecondsEdit, kTryPage, WC_EDITW, L"1", kEdit, WS_EX_CLIENTEDGE},
    {kTryResultsLabel, kTryPage, WC_STATICW, L"Res&ults, with ffmpeg's own words:", kLabel, 0},
    {kTryResults, kTryPage, WC_EDITW, L"", kPane, WS_EX_CLIENTEDGE},

    {kLastPage, kPages, kPageClass, L"", kPanel, WS_EX_CONTROLPARENT},
    {kLastMeaning, kLastPage, WC_STATICW, L"", kNote, 0},
    {kLastLabel, kLastPage, WC_STATICW, L"Export &log, its last lines:", kLabel, 0},
    {kLastLog, kLastPage, WC_EDITW, L"", kPane | WS_HSCROLL | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},

    {kRequestPage, kPages, kPageClass, L"", kPanel, WS_EX_CONTROLPARENT},
    {kWidthLabel, kRequestPage, WC_STATICW, L"Frame &width:", kLabel, 0},
    {kWidthEdit, kRequestPage, WC_EDITW, L"", kEdit | ES_NUMBER, WS_EX_CLIENTEDGE},
    {kHeightLabel, kRequestPage, WC_STATICW, L"Frame &height:", kLabel, 0},
    {kHeightEdit, kRequestPage, WC_EDITW, L"", kEdit | ES_NUMBER, WS_EX_CLIENTEDGE},
    {kRateLabel, kRequestPage, WC_STATICW, L"Frame &rate (25, or 30000/1001):", kLabel, 0},
    {kRateEdit, kRequestPage, WC_EDITW, L"", kEdit, WS_EX_CLIENTEDGE},
    {kAudioRateLabel, kRequestPage, WC_STATICW, L"Samp&le rate (Hz):", kLabel, 0},
    {kAudioRateEdit, kRequestPage, WC_EDITW, L"", kEdit | ES_NUMBER, WS_EX_CLIENTEDGE},
    {kChannelsLabel, kRequestPage, WC_STATICW, L"&Channels:", kLabel, 0},
    {kChannelsEdit, kRequestPage, WC_EDITW, L"", kEdit | ES_NUMBER, WS_EX_CLIENTEDGE},
    {kAudioCheck, kRequestPage, WC_BUTTONW, L"Audio e&xported", kCheck, 0},
    {kVideoCheck, kRequestPage, WC_BUTTONW, L"V&ideo exported", kCheck, 0},
    {kSaveNameLabel, kRequestPage, WC_STATICW, L"File name chosen in the save dialo&g:", kLabel, 0},
    {kSaveNameEdit, kRequestPage, WC_EDITW, L"", kEdit, WS_EX_CLIENTEDGE},
    {kRequestNote, kRequestPage, WC_STATICW, L"", kNote, 0},

    {kPresetsPage, kPages, kPageClass, L"", kPanel, WS_EX_CONTROLPARENT},
    {kPresetsLabel, kPresetsPage, WC_STATICW, L"P&resets shipped with the plug-in:", kLabel, 0},
    {kPresetsList, kPresetsPage, WC_LISTVIEWW, L"", kList, WS_EX_CLIENTEDGE},
    {kPresetNote, kPresetsPage, WC_STATICW, L"", kNote, 0},
    {kUsePreset, kPresetsPage, WC_BUTTONW, L"&Use this preset", kButton, 0},

    {kSaveButton, 0, WC_BUTTONW, L"Sa&ve (Ctrl+S)", kButton, 0},
    {kNewFromPreset, 0, WC_BUTTONW, L"&New from preset...", kButton, 0},
    {kCloseButton, 0, WC_BUTTONW, L"Close", kButton, 0},
    {kStatusBar, 0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0},
};

struct PageRow {
  Page page;
  int panel;
  const wchar_t* title;
};

// A row's index is its tab's index, and ShowPage and OnNotify cast between that index and Page.
// The rows must therefore stand in the order of the enumerators' values, or a tab would open
// another page.
const PageRow kPagesShown[kPageCount] = {
    {Page::Warnings, kWarningsPage, L"Warnings"},
    {Page::CommandLines, kCommandsPage, L"Commands"},
    {Page::Try, kTryPage, L"Try"},
    {Page::LastExport, kLastPage, L"Last export"},
    {Page::Request, kRequestPage, L"Request"},
    {Page::Presets, kPresetsPage, L"Presets"},
};

// A page forwards what its controls tell it to the window, which handles every control alike.
LRESULT CALLBACK PageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // The panel's direct parent is the tab control, so GA_ROOT is used to get past it to the top
    // window. The answer is passed back as well: a colour message returns the brush with which the
    // control is painted.
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_NEXTDLGCTL:
    case DM_GETDEFID: return SendMessageW(GetAncestor(page, GA_ROOT), message, wParam, lParam);
    // IDCANCEL alone leaves the notification code at zero, which equals BN_CLICKED, so OnCommand
    // accepts it like a click: it stops a running trial, or else closes the window.
    case WM_CLOSE:
      // A multi-line edit sends this for Esc, as in a dialog; the page itself never closes.
      return SendMessageW(GetAncestor(page, GA_ROOT), WM_COMMAND, IDCANCEL, 0);
    case WM_ERASEBKGND: {
      RECT rect;
      GetClientRect(page, &rect);
      // The colour must agree with the one OnControlColour picks for labels on a page, or they
      // would stand out as boxes of another shade. Returning 1 tells Windows that the background
      // is done.
      FillRect(reinterpret_cast<HDC>(wParam), &rect,
               GetSysColorBrush(IsAppThemed() ? COLOR_WINDOW : COLOR_BTNFACE));
      return 1;
    }
    default: return DefWindowProcW(page, message, wParam, lParam);
  }
}

// Must run before the first panel is created, since CreateWindowExW finds the class by its name. A
// repeated call leaves the class already registered in place.
void RegisterPageClass() {
  // The background brush stays null, which leaves the erasing to PageProcedure, where the colour
  // can follow the theme.
  WNDCLASSEXW page = {};
  page.cbSize = sizeof page;
  page.lpfnWndProc = PageProcedure;
  page.hInstance = GetModuleHandleW(nullptr);
  page.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  page.lpszClassName = kPageClass;
  RegisterClassExW(&page);
}

// The column shows the subitem of its own index. It gets no width here; SetColumnWidths gives it
// one at each layout. The cast only satisfies the structure's type, as inserting a column does not
// write to the text.
void AddColumn(HWND list, int index, const wchar_t* title) {
  LVCOLUMNW column = {};
  column.mask = LVCF_TEXT | LVCF_SUBITEM;
  column.pszText = const_cast<wchar_t*>(title);
  column.iSubItem = index;
  ListView_InsertColumn(list, index, &column);
}

// Takes widths in dialog units, from column 0 on, and turns them into pixels with the current
// units.
void SetColumnWidths(const SettingsWindow& w, int id, std::initializer_list<int> units) {
  HWND list = Control(w, id);
  int index = 0;
  for (int width : units) ListView_SetColumnWidth(list, index++, w.units.X(width));
}

// Takes dialog units relative to the client area of the control's parent: the window for the left
// column, the panel for a page's controls. Pixel values must not be passed, as they would be
// scaled a second time.
void Place(const SettingsWindow& w, int id, int x, int y, int width, int height) {
  const DialogUnits& u = w.units;
  // Drawn anew, not from its old pixels: a note wraps its text at its width, and kept pixels
  // would show its old lines beside the new ones.
  SetWindowPos(Control(w, id), nullptr, u.X(x), u.Y(y), u.X(width), u.Y(height),
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

// Dialog-unit sizes of the usual controls and the spaces between them.
constexpr int kMargin = 7;
constexpr int kGap = 4;
constexpr int kRow = 14;          // an edit, a button
constexpr int kLabelHeight = 9;   // a label over a field
constexpr int kLabelWidth = 116;  // a label before a field
constexpr int kButtonWidth = 50;
constexpr int kWideButton = 76;
constexpr int kLeftMinimum = 270;
constexpr int kRightMinimum = 200;
// The blocks of the fields' column, from the top: each with the space after it.
constexpr int kFolderBlock = kRow + 3;
constexpr int kStatusHeight = 16;
constexpr int kNoteHeight = 16;  // two lines
constexpr int kJobsListHeight = 56;
// The height from the top of the window to the command pane: 7 + 17 + 20 + 34 + 19 + 35 + 70 + 78
// + 19 + 10 = 309 units. It repeats the steps that LayOut adds to y, so a change to one needs the
// same change in the other, or the smallest window would cut the pane short.
constexpr int kFieldsHeight =
    kMargin + kFolderBlock + (kStatusHeight + 4) + (kRow + 1 + kNoteHeight + 3) +
    (kNoteHeight + 3) + (kRow + 1 + kNoteHeight + 4) + (kLabelHeight + 1 + kJobsListHeight + 4) +
    3 * (kRow + 1 + kLabelHeight + 2) + (kNoteHeight + 3) + (kLabelHeight + 1);
constexpr int kCommandMinimum = 20;

// Width and height are the panel's, in dialog units. LayOut calls this for hidden pages too, so
// turning to a page needs no new layout.
void LayOutPage(const SettingsWindow& w, Page page, int width, int height) {
  const int x = kGap;
  const int inner = width - 2 * kGap;
  switch (page) {
    case Page::Warnings: {
      // The chosen warning in full below the list, whose rows show each one's start.
      const int detail = 44;
      Place(w, kWarningsLabel, x, kGap, inner, kLabelHeight);
      // With a height of 200 the list runs from 15 to 148 and the detail from 152 to 196, with a
      // gap of 4 between them and below.
      Place(w, kWarningsList, x, kGap + kLabelHeight + 2, inner,
            height - 3 * kGap - kLabelHeight - 2 - detail);
      Place(w, kWarningDetail, x, height - kGap - detail, inner, detail);
      // The second column takes what the first leaves, less 6 units: an inner width of 200 gives
      // 44 and 150. A narrow page gets a fixed 40, so the width cannot fall to nothing or below.
      SetColumnWidths(w, kWarningsList, {44, inner > 80 ? inner - 50 : 40});
      break;
    }
    case Page::CommandLines:
      Place(w, kCommandsLabel, x, kGap, inner, kLabelHeight);
      Place(w, kCommandsEdit, x, kGap + kLabelHeight + 2, inner,
            height - 3 * kGap - kLabelHeight - 2 - kRow);
      Place(w, kCopyCommands, x + inner - kButtonWidth, height - kGap - kRow, kButtonWidth, kRow);
      break;
    case Page::Try: {
      Place(w, kTryButton, x, kGap, kButtonWidth, kRow);
      Place(w, kCancelButton, x + kButtonWidth + kGap, kGap, kButtonWidth, kRow);
      const int secondsX = x + 2 * (kButtonWidth + kGap) + kGap;
      Place(w, kSecondsLabel, secondsX, kGap + 3, 88, kLabelHeight);
      Place(w, kSecondsEdit, secondsX + 90, kGap, 28, kRow);
      int y = kGap + kRow + kGap;
      // The ids of a job's label, bar and verdict are a base plus the job's index, so each base
      // needs kJobCount ids of its own. A row takes 12 units: a bar of 10 and a space of 2.
      for (int k = 0; k < kJobCount; ++k) {
        Place(w, kTryJobLabel + k, x, y + 1, 50, kLabelHeight);
        Place(w, kTryBar + k, x + 52, y, 80, 10);
        Place(w, kTryVerdict + k, x + 136, y + 1, inner - 136, kLabelHeight);
        y += 12;
      }
      y += 2;
      Place(w, kTryResultsLabel, x, y, inner, kLabelHeight);
      y += kLabelHeight + 2;
      // The results get whatever the job rows leave, so another job makes this pane 12 units
      // shorter.
      Place(w, kTryResults, x, y, inner, height - kGap - y);
      break;
    }
    case Page::LastExport:
      // The text ends at 40 and the label starts at 44. The log starts at 55 and ends one gap
      // above the bottom.
      Place(w, kLastMeaning, x, kGap, inner, 36);
      Place(w, kLastLabel, x, kGap + 40, inner, kLabelHeight);
      Place(w, kLastLog, x, kGap + 40 + kLabelHeight + 2, inner,
            height - 2 * kGap - 40 - kLabelHeight - 2);
      break;
    case Page::Request: {
      struct Row {
        int label, edit, width;
      };
      const Row rows[] = {
          {kWidthLabel, kWidthEdit, 40},       {kHeightLabel, kHeightEdit, 40},
          {kRateLabel, kRateEdit, 60},         {kAudioRateLabel, kAudioRateEdit, 40},
          {kChannelsLabel, kChannelsEdit, 24}, {kSaveNameLabel, kSaveNameEdit, 100}};
      const int labelWidth = 130;
      int y = kGap;
      for (const Row& row : rows) {
        Place(w, row.label, x, y + 3, labelWidth, kLabelHeight);
        Place(w, row.edit, x + labelWidth + kGap, y, row.width, kRow);
        y += kRow + 3;
        // The check boxes go between the channels and the file name, as they do in the tab order.
        // The channels row starts at 72, the boxes at 89 and the file name at 103.
        if (row.edit == kChannelsEdit) {
          Place(w, kAudioCheck, x, y, 90, 10);
          Place(w, kVideoCheck, x + 96, y, 90, 10);
          y += 10 + 4;
        }
      }
      Place(w, kRequestNote, x, y + kGap, inner, height - y - 2 * kGap);
      break;
    }
    case Page::Presets: {
      // The list takes the height that the fixed parts leave. At a height of 200 it is 129 high
      // and ends at 144; the note then runs from 148 to 178 and the button from 182 to 196.
      const int listHeight = height - 4 * kGap - kLabelHeight - 2 - 30 - kRow;
      Place(w, kPresetsLabel, x, kGap, inner, kLabelHeight);
      Place(w, kPresetsList, x, kGap + kLabelHeight + 2, inner, listHeight);
      const int noteY = kGap + kLabelHeight + 2 + listHeight + kGap;
      Place(w, kPresetNote, x, noteY, inner, 30);
      Place(w, kUsePreset, x + inner - kWideButton, noteY + 30 + kGap, kWideButton, kRow);
      SetColumnWidths(w, kPresetsList, {90, inner > 140 ? inner - 96 : 40});
      break;
    }
  }
}

// Returning TRUE keeps the enumeration going; FALSE would leave the remaining controls with the
// old font.
BOOL CALLBACK SetFontOf(HWND child, LPARAM font) {
  SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
  return TRUE;
}

}  // namespace

HWND Control(const SettingsWindow& w, int id) { return SettingsControl(w.window, id); }

// Meant to run once for a window, after w->window is set. The controls have no size or chosen font
// until ApplyFont and LayOut have run.
void BuildControls(SettingsWindow* w) {
  RegisterPageClass();
  HINSTANCE instance = GetModuleHandleW(nullptr);
  for (const ControlRow& row : kControls) {
    HWND parent = row.parent == 0 ? w->window : Control(*w, row.parent);
    // For a child window the menu argument carries the control's id, by which Control finds it and
    // its notifications name it.
    CreateWindowExW(row.exStyle, row.windowClass, row.text, row.style, 0, 0, 0, 0, parent,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)), instance, nullptr);
    // The trial's rows go between the seconds and the results: one label, bar and verdict a job.
    if (row.id == kSecondsEdit) {
      // The parent is still the Try page here, taken from the row of the seconds field.
      for (int k = 0; k < kJobCount; ++k) {
        const std::wstring name = WideFromAnsi(JobName(k));
        CreateWindowExW(0, WC_STATICW, name.c_str(), kNote, 0, 0, 0, 0, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTryJobLabel + k)), instance,
                        nullptr);
        CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTryBar + k)), instance,
                        nullptr);
        // Positions on the bar are thousandths of the whole: 500 fills half of it.
        SendMessageW(Control(*w, kTryBar + k), PBM_SETRANGE32, 0, 1000);
        CreateWindowExW(0, WC_STATICW, L"", kLineNote, 0, 0, 0, 0, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTryVerdict + k)), instance,
                        nullptr);
      }
    }
  }
  HWND tabs = Control(*w, kPages);
  for (int i = 0; i < kPageCount; ++i) {
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(kPagesShown[i].title);
    TabCtrl_InsertItem(tabs, i, &item);
  }
  // Extended list styles cannot be given to CreateWindowExW and need this call. LVS_EX_LABELTIP
  // shows the full text of a label that its column cuts off.
  for (int id : {kJobsList, kWarningsList, kPresetsList}) {
    ListView_SetExtendedListViewStyle(Control(*w, id),
                                      LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP);
  }
  AddColumn(Control(*w, kJobsList), 0, L"Job");
  AddColumn(Control(*w, kJobsList), 1, L"Runs");
  AddColumn(Control(*w, kJobsList), 2, L"Warnings");
  AddColumn(Control(*w, kJobsList), 3, L"Output file, or why it does not run");
  AddColumn(Control(*w, kWarningsList), 0, L"Where");
  AddColumn(Control(*w, kWarningsList), 1, L"Warning");
  AddColumn(Control(*w, kPresetsList), 0, L"Preset");
  AddColumn(Control(*w, kPresetsList), 1, L"What it makes");
  // Row k stands for job k, and OnNotify stores the chosen row's index as w->job, so rows must not
  // be sorted, skipped or inserted between. Only the name is set here.
  for (int k = 0; k < kJobCount; ++k) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = k;
    std::wstring name = WideFromAnsi(JobName(k));
    item.pszText = name.data();
    ListView_InsertItem(Control(*w, kJobsList), &item);
  }
  // An edit takes 30,000 characters unless told otherwise: a pasted value may be longer, and a
  // trial's report, which the results pane takes a line at a time, often is.
  for (int id : {kEncoderEdit, kSubfolderEdit, kPostEdit, kOptionsEdit, kPrefixEdit, kSuffixEdit,
                 kCommandEdit, kCommandsEdit, kTryResults, kLastLog}) {
    // Zero does not forbid text: it asks for the largest limit the control supports.
    SendMessageW(Control(*w, id), EM_LIMITTEXT, 0, 0);
  }
  // Comes last because it needs the tabs and the panels, which are all still hidden at this point.
  ShowPage(w, w->page);
}

// For the first font and for a later change of w->dpi. It moves nothing itself, so LayOut has to
// follow for the new units to show.
void ApplyFont(SettingsWindow* w) {
  HFONT old = w->font;
  w->font = MessageFontFor(w->dpi);
  w->units = DialogUnitsOf(w->font);
  // The enumeration also reaches the controls inside the panels, not just the window's direct
  // children.
  EnumChildWindows(w->window, SetFontOf, reinterpret_cast<LPARAM>(w->font));
  // Controls use a font without owning it, so the old one may go only after they have been given
  // the new one. On a first call without a font there is nothing to delete.
  if (old != nullptr) DeleteObject(old);
}

// Gives a client size in pixels, so a caller that limits the whole window must add its frame. The
// status bar must exist, as its height is measured.
SIZE MinimumClientSize(const SettingsWindow& w) {
  const DialogUnits& u = w.units;
  RECT status;
  GetWindowRect(Control(w, kStatusBar), &status);
  // The width is 7 + 270 + 7 + 200 + 7 = 491 units and the height 309 + 20 + 4 + 14 + 7 = 354
  // units. The status bar's height is already in pixels and is added after the conversion.
  return {
      u.X(kMargin + kLeftMinimum + kMargin + kRightMinimum + kMargin),
      u.Y(kFieldsHeight + kCommandMinimum + kGap + kRow + kMargin) + status.bottom - status.top};
}

void LayOut(SettingsWindow* w) {
  RECT client;
  GetClientRect(w->window, &client);
  const DialogUnits& u = w->units;
  HWND status = Control(*w, kStatusBar);
  // A status bar answers WM_SIZE by fitting itself to the bottom of its parent, whatever sizes are
  // passed. This comes before measuring, so that its new height is the one used.
  SendMessageW(status, WM_SIZE, 0, 0);
  RECT statusRect;
  GetWindowRect(status, &statusRect);
  // In dialog units from here on.
  const int width = MulDiv(client.right, 4, u.baseX);
  // A dialog unit is a quarter of the base width and an eighth of the base height. With a baseY of
  // 16, 776 pixels above the status bar make 388 units.
  const int height = MulDiv(client.bottom - (statusRect.bottom - statusRect.top), 8, u.baseY);
  // Three margins come off before the split. A width of 700 gives 679 * 52 / 100 = 353 for the
  // fields; at the smallest width, 491, the share is 244 and is raised to 270, which leaves the
  // tabs exactly 200.
  int left = (width - 3 * kMargin) * 52 / 100;
  if (left < kLeftMinimum) left = kLeftMinimum;
  const int x = kMargin;
  const int fieldX = x + kLabelWidth + kGap;
  const int fieldWidth = left - kLabelWidth - kGap;
  const int buttonsY = height - kMargin - kRow;

  int y = kMargin;
  Place(*w, kFolderLabel, x, y + 3, 40, kLabelHeight);
  // For a drop-down combo box the height covers the dropped list as well; the closed box takes its
  // own height from the font.
  Place(*w, kFolderBox, x + 42, y, left - 42 - kGap - kButtonWidth, 160);
  Place(*w, kFolderBrowse, x + left - kButtonWidth, y, kButtonWidth, kRow);
  y += kFolderBlock;
  Place(*w, kFileStatus, x, y, left, kStatusHeight);
  y += kStatusHeight + 4;

  Place(*w, kEncoderLabel, x, y + 3, kLabelWidth, kLabelHeight);
  Place(*w, kEncoderEdit, fieldX, y, fieldWidth - kGap - kButtonWidth, kRow);
  Place(*w, kEncoderBrowse, x + left - kButtonWidth, y, kButtonWidth, kRow);
  y += kRow + 1;
  Place(*w, kEncoderNote, fieldX, y, fieldWidth, kNoteHeight);
  y += kNoteHeight + 3;
  Place(*w, kSubfolderLabel, x, y + 3, kLabelWidth, kLabelHeight);
  Place(*w, kSubfolderEdit, fieldX, y, 40, kRow);
  // This note stands beside its short field, not below it, so the block takes only the note's
  // height.
  Place(*w, kSubfolderNote, fieldX + 40 + kGap, y, fieldWidth - 40 - kGap, kNoteHeight);
  y += kNoteHeight + 3;
  Place(*w, kPostLabel, x, y + 3, kLabelWidth, kLabelHeight);
  Place(*w, kPostEdit, fieldX, y, fieldWidth, kRow);
  y += kRow + 1;
  Place(*w, kPostNote, fieldX, y, fieldWidth, kNoteHeight);
  y += kNoteHeight + 4;

  Place(*w, kJobsLabel, x, y, kLabelWidth, kLabelHeight);
  y += kLabelHeight + 1;
  Place(*w, kJobsList, x, y, left, kJobsListHeight);
  // The first three columns take 126 units, and the last gets the rest less 6.
  SetColumnWidths(*w, kJobsList, {54, 28, 44, left - 132});
  y += kJobsListHeight + 4;
  // The field and the note are reached as id + 1 and id + 2, so the ids of these three groups must
  // stay consecutive in the order label, edit, note.
  for (int id : {kOptionsLabel, kPrefixLabel, kSuffixLabel}) {
    Place(*w, id, x, y + 3, kLabelWidth, kLabelHeight);
    Place(*w, id + 1, fieldX, y, fieldWidth, kRow);
    y += kRow + 1;
    Place(*w, id + 2, fieldX, y, fieldWidth, kLabelHeight);
    y += kLabelHeight + 2;
  }
  Place(*w, kJobFacts, x, y, left, kNoteHeight);
  y += kNoteHeight + 3;
  Place(*w, kCommandLabel, x, y, left, kLabelHeight);
  y += kLabelHeight + 1;
  // The command pane takes the height left above the buttons. At the smallest height, 354,
  // buttonsY is 333 and y is 309, which leaves 333 - 4 - 309 = 20, or kCommandMinimum.
  Place(*w, kCommandEdit, x, y, left, buttonsY - kGap - y);

  const int rightX = x + left + kMargin;
  const int rightWidth = width - rightX - kMargin;
  Place(*w, kPages, rightX, kMargin, rightWidth, buttonsY - kGap - kMargin);
  RECT pageRect;
  HWND tabs = Control(*w, kPages);
  GetClientRect(tabs, &pageRect);
  // Shrinks the rectangle to the area beside the tabs themselves. The tabs may wrap into more rows
  // when narrow, so the control must have its new size before this is asked.
  TabCtrl_AdjustRect(tabs, FALSE, &pageRect);
  for (const PageRow& page : kPagesShown) {
    // The rectangle is already in pixels and relative to the tab control, the panels' parent, so
    // it bypasses Place. Only the size passed to LayOutPage is turned back into dialog units.
    MoveWindow(Control(*w, page.panel), pageRect.left, pageRect.top, pageRect.right - pageRect.left,
               pageRect.bottom - pageRect.top, TRUE);
    LayOutPage(*w, page.page, MulDiv(pageRect.right - pageRect.left, 4, u.baseX),
               MulDiv(pageRect.bottom - pageRect.top, 8, u.baseY));
  }
  // The buttons are placed from the right edge leftwards. A width of 500 puts Close at 443, the
  // preset button at 363 and Save at 283, so the tab order, Save first, still reads from left to
  // right.
  int buttonX = width - kMargin - kButtonWidth;
  Place(*w, kCloseButton, buttonX, buttonsY, kButtonWidth, kRow);
  buttonX -= kGap + kWideButton;
  Place(*w, kNewFromPreset, buttonX, buttonsY, kWideButton, kRow);
  buttonX -= kGap + kWideButton;
  Place(*w, kSaveButton, buttonX, buttonsY, kWideButton, kRow);
}

// Keeps w->page, the selected tab and the visible panel in step, so page changes should go through
// here. TabCtrl_SetCurSel sends no TCN_SELCHANGE, so the call from OnNotify does not come round
// again.
void ShowPage(SettingsWindow* w, Page page) {
  w->page = page;
  TabCtrl_SetCurSel(Control(*w, kPages), static_cast<int>(page));
  for (const PageRow& row : kPagesShown) {
    // Hiding a panel hides the controls on it too, which takes them out of the tab order and frees
    // their Alt letters for the page that is shown.
    ShowWindow(Control(*w, row.panel), row.page == page ? SW_SHOW : SW_HIDE);
  }
}
