#include "settings/window.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <uxtheme.h>

#include "check/text.h"
#include "settings/window_state.h"

namespace {

constexpr const wchar_t* kWindowClass = L"SettingsWindow";

// The state of the window being made, until its first message takes it.
thread_local SettingsWindow* g_creating = nullptr;

// The window's size when nothing is remembered, in dialog units.
constexpr int kStartWidth = 660;
constexpr int kStartHeight = 430;

// Fields that refuse what was typed are tinted so.
constexpr COLORREF kRefusedColour = RGB(255, 224, 224);
constexpr COLORREF kWarningColour = RGB(150, 40, 0);

const ACCEL kKeys[] = {
    {FVIRTKEY | FCONTROL, 'S', kSaveButton},
    {FVIRTKEY, VK_F5, kTryButton},
    {FVIRTKEY | FCONTROL, VK_TAB, kNextPageCommand},
    {FVIRTKEY | FCONTROL | FSHIFT, VK_TAB, kPreviousPageCommand},
    {FVIRTKEY | FCONTROL, VK_NEXT, kNextPageCommand},
    {FVIRTKEY | FCONTROL, VK_PRIOR, kPreviousPageCommand},
};

constexpr int kValueFields[] = {kEncoderEdit, kSubfolderEdit, kPostEdit,
                                kOptionsEdit, kPrefixEdit,    kSuffixEdit};
constexpr int kRequestFields[] = {kWidthEdit,     kHeightEdit,   kRateEdit,
                                  kAudioRateEdit, kChannelsEdit, kSaveNameEdit};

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
  ShowPage(w, static_cast<Page>((static_cast<int>(w->page) + step + kPageCount) % kPageCount));
}

// The control that focus is in, or the control a focused part belongs to (a combo box's edit).
int FocusedId(SettingsWindow* w) {
  HWND focus = GetFocus();
  if (focus == nullptr || !IsChild(w->window, focus)) return 0;
  HWND box = Control(*w, kFolderBox);
  if (focus == box || IsChild(box, focus)) return kFolderBox;
  return GetDlgCtrlID(focus);
}

// Enter: what it means depends on where focus is.
void OnEnter(SettingsWindow* w) {
  HWND focus = GetFocus();
  switch (FocusedId(w)) {
    case kFolderBox: OpenFolderInWindow(w, TextOf(Control(*w, kFolderBox))); return;
    case kWarningsList: {
      const int row = ListView_GetNextItem(Control(*w, kWarningsList), -1, LVNI_SELECTED);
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
    SendMessageW(focus, BM_CLICK, 0, 0);
  }
}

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
    if (code == CBN_SELCHANGE) {
      HWND box = Control(*w, kFolderBox);
      const LRESULT index = SendMessageW(box, CB_GETCURSEL, 0, 0);
      if (index >= 0 && static_cast<size_t>(index) < w->recent.size()) {
        const std::wstring folder = w->recent[static_cast<size_t>(index)];
        OpenFolderInWindow(w, folder);
      }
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
        ShowPage(w, static_cast<Page>(TabCtrl_GetCurSel(header->hwndFrom)));
      }
      break;
    case kJobsList:
      if (header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
        const bool selected =
            (change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED);
        if (selected && change->iItem >= 0 && change->iItem != w->job) {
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
  GetClassNameW(control, className, 16);
  // Read-only panes keep the background of text.
  int colour = lstrcmpiW(className, WC_EDITW) == 0 ? COLOR_WINDOW : COLOR_BTNFACE;
  if (colour == COLOR_BTNFACE && GetParent(control) != w->window && IsAppThemed()) {
    colour = COLOR_WINDOW;  // on a page, whose background is the themed tab's
  }
  SetBkColor(dc, GetSysColor(colour));
  const std::wstring text = TextOf(control);
  const bool warning = text.find(kWarningLead) != std::wstring::npos ||
                       text.find(kRefusalLead) != std::wstring::npos;
  HIGHCONTRASTW contrast = {sizeof contrast, 0, nullptr};
  SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0);
  if (warning && !(contrast.dwFlags & HCF_HIGHCONTRASTON)) SetTextColor(dc, kWarningColour);
  return reinterpret_cast<LRESULT>(GetSysColorBrush(colour));
}

void OnNextControl(SettingsWindow* w, WPARAM wParam, LPARAM lParam) {
  HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                               : GetNextDlgTabItem(w->window, GetFocus(), wParam != 0);
  if (target == nullptr) return;
  SetFocus(target);
  // As a dialog does, text is selected when Tab or a letter leads into it.
  if (!LOWORD(lParam) && (SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)) {
    SendMessageW(target, EM_SETSEL, 0, -1);
  }
}

void OnCreate(SettingsWindow* w) {
  w->dpi = DpiOfWindow(w->window);
  w->refusedBrush = CreateSolidBrush(kRefusedColour);
  w->keys = CreateAcceleratorTableW(const_cast<ACCEL*>(kKeys), sizeof kKeys / sizeof kKeys[0]);
  BuildControls(w);
  ApplyFont(w);
  Recall(w);
  ShowPresets(w);
  ShowRequest(w);
  ShowRecent(w);
  LayOut(w);
  ShowSession(w);
  ShowTrialIdle(w);
  DragAcceptFiles(w->window, TRUE);
}

void OnDestroy(SettingsWindow* w) {
  w->trial.Cancel();
  w->trial.Join();
  // What the trial posted and nobody will read.
  MSG message;
  while (PeekMessageW(&message, w->window, kTrialLineMessage, kTrialDoneMessage, PM_REMOVE)) {
    FreeTrialMessage(message.message, message.lParam);
  }
  Remember(w);
  DestroyAcceleratorTable(w->keys);
  DeleteObject(w->refusedBrush);
  DeleteObject(w->font);
  PostQuitMessage(0);
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE && g_creating != nullptr) {
    g_creating->window = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(g_creating));
    g_creating = nullptr;
  }
  SettingsWindow* w = StateOf(window);
  if (w == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_CREATE: OnCreate(w); return 0;
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) LayOut(w);
      return 0;
    case WM_GETMINMAXINFO: {
      const SIZE client = MinimumClientSize(*w);
      const SIZE outer =
          WindowSizeFor(client.cx, client.cy, WS_OVERLAPPEDWINDOW, WS_EX_CONTROLPARENT, w->dpi);
      reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {outer.cx, outer.cy};
      return 0;
    }
    case WM_DPICHANGED: {
      w->dpi = HIWORD(wParam);
      ApplyFont(w);
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      LayOut(w);
      return 0;
    }
    case WM_SETTINGCHANGE:
      // The user chose another message font or size.
      if (wParam == SPI_SETNONCLIENTMETRICS) {
        ApplyFont(w);
        LayOut(w);
      }
      return 0;
    case WM_COMMAND:
      OnCommand(w, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_NOTIFY: OnNotify(w, reinterpret_cast<const NMHDR*>(lParam)); return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return OnControlColour(w, message, reinterpret_cast<HDC>(wParam),
                             reinterpret_cast<HWND>(lParam));
    case WM_NEXTDLGCTL: OnNextControl(w, wParam, lParam); return 0;
    case WM_DROPFILES: {
      HDROP drop = reinterpret_cast<HDROP>(wParam);
      wchar_t path[MAX_PATH * 4] = L"";
      const bool got = DragQueryFileW(drop, 0, path, MAX_PATH * 4) > 0;
      DragFinish(drop);
      if (got) OpenFolderInWindow(w, path);
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window, focus)) w->lastFocus = focus;
      } else if (w->open) {
        // The log grows with every export the editor makes meanwhile.
        ShowLastExport(w);
      }
      return 0;
    case WM_SETFOCUS:
      if (w->lastFocus != nullptr && IsWindow(w->lastFocus) && IsWindowEnabled(w->lastFocus) &&
          IsWindowVisible(w->lastFocus)) {
        SetFocus(w->lastFocus);
      } else {
        SetFocus(GetNextDlgTabItem(window, nullptr, FALSE));
      }
      return 0;
    case WM_CLOSE: OnClose(w); return 0;
    case WM_DESTROY: OnDestroy(w); return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      delete w;
      return DefWindowProcW(window, message, wParam, lParam);
    case kTrialLineMessage: OnTrialLine(w, reinterpret_cast<std::wstring*>(lParam)); return 0;
    case kTrialProgressMessage:
      OnTrialProgress(w, static_cast<int>(wParam), static_cast<int>(lParam));
      return 0;
    case kTrialDoneMessage: OnTrialDone(w, reinterpret_cast<TrialOutcome*>(lParam)); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

struct Search {
  int id;
  HWND found;
};

BOOL CALLBACK FindById(HWND child, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  if (GetDlgCtrlID(child) != search->id) return TRUE;
  search->found = child;
  return FALSE;
}

// Wholly on the monitor it is on, above the taskbar: no larger than its work area, and moved in
// where it would stand out (a remembered place on a monitor that has gone).
void FitIntoWorkArea(HWND window, SIZE size) {
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  RECT rect;
  GetWindowRect(window, &rect);
  if (size.cx > work.right - work.left) size.cx = work.right - work.left;
  if (size.cy > work.bottom - work.top) size.cy = work.bottom - work.top;
  const LONG left = rect.left + size.cx > work.right ? work.right - size.cx
                    : rect.left < work.left          ? work.left
                                                     : rect.left;
  const LONG top = rect.top + size.cy > work.bottom ? work.bottom - size.cy
                   : rect.top < work.top            ? work.top
                                                    : rect.top;
  SetWindowPos(window, nullptr, left, top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

SettingsWindow* StateOf(HWND window) {
  return reinterpret_cast<SettingsWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

std::wstring DefaultRegistryKey() {
  return L"Software\\" + WideFromAnsi(ThisGeneration().pluginName) + L"\\Settings window";
}

HWND CreateSettingsWindow(const WindowOptions& options, const std::wstring& folder) {
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  if (windowClass.hIcon == nullptr) windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);
  g_creating = new SettingsWindow;
  g_creating->options = options;
  HWND window =
      CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                      CW_USEDEFAULT, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  // Once the window has taken its state, the window frees it, also when its creation fails.
  delete g_creating;
  g_creating = nullptr;
  if (window == nullptr) return nullptr;
  SettingsWindow* w = StateOf(window);
  // Made with no size: it gets its own unless a remembered place gave one.
  RECT rect;
  GetWindowRect(window, &rect);
  SIZE size = {rect.right - rect.left, rect.bottom - rect.top};
  if (size.cx < w->units.X(kStartWidth) / 2) {
    size = WindowSizeFor(w->units.X(kStartWidth), w->units.Y(kStartHeight), WS_OVERLAPPEDWINDOW,
                         WS_EX_CONTROLPARENT, w->dpi);
  }
  FitIntoWorkArea(window, size);
  if (!folder.empty()) OpenFolderInWindow(w, folder);
  return window;
}

bool TranslateSettingsMessage(HWND window, MSG* message) {
  SettingsWindow* w = StateOf(window);
  if (w == nullptr || (message->hwnd != window && !IsChild(window, message->hwnd))) return false;
  if (TranslateAcceleratorW(window, w->keys, message)) return true;
  return IsDialogMessageW(window, message);
}

HWND SettingsControl(HWND window, int id) {
  HWND direct = GetDlgItem(window, id);
  if (direct != nullptr) return direct;
  Search search = {id, nullptr};
  EnumChildWindows(window, FindById, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

int RunSettingsWindow(HWND window) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (IsWindow(window) && TranslateSettingsMessage(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
