// The window's commands and notifications: what a button, a key, a field's change or a list's
// choice does, and the colours that mark warnings and refused values.
#include <windows.h>
#include <commctrl.h>
#include <uxtheme.h>

#include "check/text.h"
#include "settings/window_state.h"

namespace {

// Input is sorted by control id and notification code, then handed to the functions that act on
// it. Typing in a settings field goes straight into w->session and the analysis is shown anew,
// while a change to the request takes its own path through ReadRequestFields. Buttons,
// accelerators, Enter and Esc meet in one switch in OnCommand, and closing passes through OnClose.
// List rows are used as indexes into the window's vectors and tables, so lists and data must keep
// the same order. OnControlColour stores nothing: it works out the colours from the session's
// refusals and the control's current text.
constexpr int kValueFields[] = {kEncoderEdit, kSubfolderEdit, kPostEdit,
                                kOptionsEdit, kPrefixEdit,    kSuffixEdit};
constexpr int kRequestFields[] = {kWidthEdit,     kHeightEdit,   kRateEdit,
                                  kAudioRateEdit, kChannelsEdit, kSaveNameEdit};

// This overload takes a list written in braces at the call; the template below takes the named
// arrays.
bool IsOneOf(int id, std::initializer_list<int> ids) {
  for (int one : ids) {
    if (one == id) return true;
  }
  return false;
}

template <size_t N>
bool IsOneOf(int id, const int (&ids)[N]) {
  for (int one : ids) {
    if (one == id) return true;
  }
  return false;
}

void TurnPage(SettingsWindow* w, int step) {
  // Adding kPageCount keeps the sum from going negative on a step back. With six pages, from page
  // 0 back is (0 - 1 + 6) % 6 = 5, and from page 5 on is 12 % 6 = 0.
  ShowPage(w, static_cast<Page>((static_cast<int>(w->page) + step + kPageCount) % kPageCount));
}

// The control that focus is in, or the control a focused part belongs to (a combo box's edit).
int FocusedId(SettingsWindow* w) {
  HWND focus = GetFocus();
  // Zero stands for no focus, or focus outside this window's children.
  if (focus == nullptr || !IsChild(w->window, focus)) return 0;
  HWND box = Control(*w, kFolderBox);
  // The edit inside the combo box has an id of its own, which OnEnter would not recognise.
  if (focus == box || IsChild(box, focus)) return kFolderBox;
  return GetDlgCtrlID(focus);
}

// Enter: what it means depends on where focus is.
void OnEnter(SettingsWindow* w) {
  HWND focus = GetFocus();
  switch (FocusedId(w)) {
    // Uses the text as typed, so a folder that is not in the recent list can be opened too.
    case kFolderBox: OpenFolderInWindow(w, TextOf(Control(*w, kFolderBox))); return;
    case kWarningsList: {
      const int row = ListView_GetNextItem(Control(*w, kWarningsList), -1, LVNI_SELECTED);
      // No selection gives row -1, and then Enter does nothing.
      if (row >= 0 && row < static_cast<int>(w->warningSlots.size())) {
        GoToSlot(w, w->warningSlots[static_cast<size_t>(row)]);
      }
      return;
    }
    case kPresetsList: UseSelectedPreset(w); return;
    case kJobsList: SetFocus(Control(*w, kOptionsEdit)); return;
    default: break;
  }
  // A focused button is pressed, as in a dialog.
  if (focus != nullptr && (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON)) {
    // The click comes back to OnCommand as the button's own BN_CLICKED. Check boxes do not report
    // the push button flag, so Enter leaves them as they are.
    SendMessageW(focus, BM_CLICK, 0, 0);
  }
}

}  // namespace

// The trial is cancelled and joined before the window can be destroyed. Unsaved changes are asked
// about afterwards, so someone who then decides to stay finds the window open but the trial
// stopped.
void OnClose(SettingsWindow* w) {
  if (w->trial.Running()) {
    if (Ask(w, L"A trial is running. Stop it and close?", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
      return;
    }
    CancelTrial(w);
    w->trial.Join();
  }
  if (!MayDiscard(w)) return;
  DestroyWindow(w->window);
}

bool OnQueryEndSession(SettingsWindow* w, LPARAM reasons) {
  // Nobody may be there to answer a question: Windows shows the reason given to it instead, and
  // the user chooses there. A critical end cannot be held up.
  if (reasons & ENDSESSION_CRITICAL) return true;
  ShowUnsaved(w);
  return w->logOffReason.empty();
}

void OnEndSession(SettingsWindow* w) {
  CancelTrial(w);
  w->trial.Join();
  Remember(w);
}

void ShowUnsaved(SettingsWindow* w) {
  const std::wstring reason =
      w->open && w->session.dirty
          ? L"The changes to " + SettingsPath(w->session) + L" are not saved."
          : L"";
  if (reason == w->logOffReason) return;
  if (reason.empty()) {
    ShutdownBlockReasonDestroy(w->window);
  } else {
    ShutdownBlockReasonCreate(w->window, reason.c_str());
  }
  w->logOffReason = reason;
}

void OnRecentClosed(SettingsWindow* w) {
  const bool chosen = w->recentChosen;
  w->recentDropped = w->recentChosen = false;
  if (!chosen) return;
  HWND box = Control(*w, kFolderBox);
  const LRESULT index = SendMessageW(box, CB_GETCURSEL, 0, 0);
  if (index >= 0 && static_cast<size_t>(index) < w->recent.size()) {
    const std::wstring folder = w->recent[static_cast<size_t>(index)];
    OpenFolderInWindow(w, folder);
  }
  // A choice that did not open (kept unsaved changes, a folder gone) leaves the box showing the
  // folder that is open, not one that is not.
  w->filling = true;
  SetText(box, w->open ? w->session.folder : L"");
  w->filling = false;
}

void OnCommand(SettingsWindow* w, int id, int code, HWND from) {
  if (IsOneOf(id, kValueFields) && code == EN_CHANGE) {
    if (w->filling) return;
    const int slot = SlotOfField(*w, id);
    SetFieldText(&w->session, slot, TextOf(from));
    ShowAnalysis(w);
    return;
  }
  if ((IsOneOf(id, kRequestFields) && code == EN_CHANGE) ||
      (IsOneOf(id, {kAudioCheck, kVideoCheck}) && code == BN_CLICKED)) {
    ReadRequestFields(w);
    return;
  }
  if (id == kFolderBox) {
    // The arrow keys step through the recent folders, in the closed box and in the dropped list
    // alike, and each step selects one: a folder opens once it is chosen in the dropped list
    // (Enter, a click), or with Enter in the box. It opens after the box has told of the choice
    // and of its list's closing, outside the box's own handling of them.
    switch (code) {
      case CBN_DROPDOWN: w->recentDropped = true; break;
      case CBN_SELENDOK: w->recentChosen = w->recentChosen || w->recentDropped; break;
      case CBN_CLOSEUP: PostMessageW(w->window, kRecentClosedMessage, 0, 0); break;
      default: break;
    }
    return;
  }
  // Buttons, menu keys and accelerators.
  if (code != BN_CLICKED && code != 1) return;
  switch (id) {
    case IDOK: OnEnter(w); break;
    case IDCANCEL:
      if (w->trial.Running()) {
        CancelTrial(w);
      } else {
        OnClose(w);
      }
      break;
    case kFolderBrowse: BrowseForFolder(w); break;
    case kEncoderBrowse: BrowseForEncoder(w); break;
    case kSaveButton:
      if (!w->session.dirty) {
        SetStatus(w, L"Nothing has changed since the file was opened or saved.");
      } else {
        SaveSettings(w);
      }
      break;
    case kNewFromPreset:
      ShowPage(w, Page::Presets);
      SetFocus(Control(*w, kPresetsList));
      break;
    case kCloseButton: OnClose(w); break;
    case kTryButton: StartTrial(w); break;
    case kCancelButton: CancelTrial(w); break;
    case kCopyCommands: CopyCommandLines(w); break;
    case kUsePreset: UseSelectedPreset(w); break;
    case kNextPageCommand: TurnPage(w, 1); break;
    case kPreviousPageCommand: TurnPage(w, -1); break;
    default: break;
  }
}

void OnNotify(SettingsWindow* w, const NMHDR* header) {
  switch (header->idFrom) {
    case kPages:
      if (header->code == TCN_SELCHANGE) {
        // The tab control has already changed its selection by now; this brings the panel and
        // w->page into line.
        ShowPage(w, static_cast<Page>(TabCtrl_GetCurSel(header->hwndFrom)));
      }
      break;
    case kJobsList:
      if (header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
        // One click raises several of these, for the row that loses the selection as well as the
        // one that gains it. Only a row that becomes selected counts, and not the current job
        // again, so the fields are not refilled needlessly.
        const bool selected =
            (change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED);
        if (selected && change->iItem >= 0 && change->iItem != w->job) {
          // Set before ShowJobFields, which is given only the window and no job.
          w->job = change->iItem;
          ShowJobFields(w);
        }
      }
      break;
    case kWarningsList:
      if (header->code == LVN_ITEMCHANGED) {
        ShowWarningDetail(w);
      } else if (header->code == LVN_ITEMACTIVATE) {
        const int row = reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem;
        if (row >= 0 && row < static_cast<int>(w->warningSlots.size())) {
          GoToSlot(w, w->warningSlots[static_cast<size_t>(row)]);
        }
      }
      break;
    case kPresetsList:
      if (header->code == LVN_ITEMCHANGED) {
        // The list is asked for its selection because the notification may be about the row just
        // left. With none selected, the row is -1 and the note keeps its text.
        const int row = ListView_GetNextItem(header->hwndFrom, -1, LVNI_SELECTED);
        if (row >= 0 && row < kShippedPresetCount) {
          const ShippedPreset& preset = kShippedPresets[row];
          SetText(Control(*w, kPresetNote), WideFromAnsi(PresetDescription(preset)) +
                                                L" Saved as " + WideFromAnsi(preset.fileName) +
                                                L" in a folder without a settings file; " +
                                                L"the ffmpeg folder comes from line 1.");
        }
      } else if (header->code == LVN_ITEMACTIVATE) {
        UseSelectedPreset(w);
      }
      break;
    default: break;
  }
}

// A note that holds a warning, and fields whose value cannot be saved, stand out.
LRESULT OnControlColour(SettingsWindow* w, UINT message, HDC dc, HWND control) {
  const int id = GetDlgCtrlID(control);
  if (message == WM_CTLCOLOREDIT && IsOneOf(id, kValueFields)) {
    const int slot = SlotOfField(*w, id);
    if (slot >= 0 && w->session.refusals[slot].refused) {
      // The control draws behind its letters with this colour and fills the rest with the brush,
      // so the two must match. The window keeps the brush, since Windows does not delete a
      // returned one.
      SetBkColor(dc, kRefusedColour);
      return reinterpret_cast<LRESULT>(w->refusedBrush);
    }
    return DefWindowProcW(w->window, message, reinterpret_cast<WPARAM>(dc),
                          reinterpret_cast<LPARAM>(control));
  }
  if (message != WM_CTLCOLORSTATIC && message != WM_CTLCOLORBTN) {
    return DefWindowProcW(w->window, message, reinterpret_cast<WPARAM>(dc),
                          reinterpret_cast<LPARAM>(control));
  }
  wchar_t className[16] = L"";
  // Sixteen characters are enough: a longer name is cut short but still differs from "Edit".
  GetClassNameW(control, className, 16);
  // Read-only panes keep the background of text.
  int colour = lstrcmpiW(className, WC_EDITW) == 0 ? COLOR_WINDOW : COLOR_BTNFACE;
  if (colour == COLOR_BTNFACE && GetParent(control) != w->window && IsAppThemed()) {
    colour = COLOR_WINDOW;  // on a page, whose background is the themed tab's
  }
  SetBkColor(dc, GetSysColor(colour));
  const std::wstring text = TextOf(control);
  // The colour depends on the words in the text alone, so a note turns into a warning by
  // containing one of the two leads, wherever it stands.
  const bool warning = text.find(kWarningLead) != std::wstring::npos ||
                       text.find(kRefusalLead) != std::wstring::npos;
  // If the call below fails, the flags stay 0 and the warning colour is used.
  HIGHCONTRASTW contrast = {sizeof contrast, 0, nullptr};
  SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0);
  // With high contrast on, the user's own text colour is left in place.
  if (warning && !(contrast.dwFlags & HCF_HIGHCONTRASTON)) SetTextColor(dc, kWarningColour);
  return reinterpret_cast<LRESULT>(GetSysColorBrush(colour));
}
