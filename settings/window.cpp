/*
 * Makes the settings window, runs its message loop and hands its messages to the functions that
 * act on them. Each window has one state on the heap: CreateSettingsWindow makes it, the window
 * procedure ties it to the window at WM_NCCREATE, StateOf finds it from then on, and WM_NCDESTROY
 * frees it. Keys go through TranslateSettingsMessage before normal dispatch, so Tab and the
 * shortcuts work as in a dialog. Destroying the window ends the trial first and then posts the
 * quit that ends RunSettingsWindow.
 */
#include "settings/window.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include "check/text.h"
#include "settings/window_state.h"

namespace {

constexpr const wchar_t* kWindowClass = L"SettingsWindow";

// The state of the window being made, until its first message takes it.
thread_local SettingsWindow* g_creating = nullptr;

// The window's size when nothing is remembered, in dialog units.
constexpr int kStartWidth = 660;
constexpr int kStartHeight = 430;

const ACCEL kKeys[] = {
    {FVIRTKEY | FCONTROL, 'S', kSaveButton},
    {FVIRTKEY, VK_F5, kTryButton},
    {FVIRTKEY | FCONTROL, VK_TAB, kNextPageCommand},
    {FVIRTKEY | FCONTROL | FSHIFT, VK_TAB, kPreviousPageCommand},
    {FVIRTKEY | FCONTROL, VK_NEXT, kNextPageCommand},
    {FVIRTKEY | FCONTROL, VK_PRIOR, kPreviousPageCommand},
};

// Handles WM_NEXTDLGCTL in both its forms: with a non-zero low word in lParam, wParam is the
// control to focus; otherwise wParam only gives the direction, non-zero for the previous tab stop,
// counted from the present focus.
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

// The order matters: the controls exist and have their font before Recall, which may resize the
// window and so bring a WM_SIZE that lays them out. Recall in turn comes before ShowRequest and
// ShowRecent, since it fills in the request and the recent folders.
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
  // Cancel and Join come first: with the thread gone nothing more is posted, so the loop below
  // empties the queue for good and the payloads do not leak with the window.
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
  // WM_NCCREATE takes the state over from g_creating. Clearing the pointer marks the hand-over, so
  // CreateSettingsWindow has nothing left to delete.
  if (message == WM_NCCREATE && g_creating != nullptr) {
    g_creating->window = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(g_creating));
    g_creating = nullptr;
  }
  SettingsWindow* w = StateOf(window);
  // WM_GETMINMAXINFO arrives even before WM_NCCREATE, when there is no state yet.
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
      // Dpi and font are renewed before the move, because SetWindowPos sends WM_SIZE, and with it
      // LayOut, before it returns. The LayOut after it covers a suggested size equal to the
      // present one, for which no WM_SIZE comes.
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
      // Only the first dropped item counts. Its path is copied out, so the drop handle can be
      // released before opening, which may wait on a question to the user.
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
      // The control that had the focus at deactivation gets it back, unless it has since gone,
      // been disabled or been hidden; then the first tab stop takes it.
      if (w->lastFocus != nullptr && IsWindow(w->lastFocus) && IsWindowEnabled(w->lastFocus) &&
          IsWindowVisible(w->lastFocus)) {
        SetFocus(w->lastFocus);
      } else {
        SetFocus(GetNextDlgTabItem(window, nullptr, FALSE));
      }
      return 0;
    case WM_CLOSE: OnClose(w); return 0;
    case WM_QUERYENDSESSION: return OnQueryEndSession(w, lParam) ? TRUE : FALSE;
    case WM_ENDSESSION:
      if (wParam) OnEndSession(w);
      return 0;
    case kRecentClosedMessage: OnRecentClosed(w); return 0;
    case WM_DESTROY: OnDestroy(w); return 0;
    case WM_NCDESTROY:
      // The last message of a window. The pointer is cleared before the state goes, so StateOf
      // gives null rather than a freed object.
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
  // TRUE goes on to the next control, FALSE ends the search, so the first match wins.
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
  // With a work area from 0 to 1920, a window 1200 wide at 1000 would end at 2200 and moves to
  // 720; one at -300 moves to 0. The size was cut down before, so aligning to the right edge
  // cannot push the window past the left one.
  const LONG left = rect.left + size.cx > work.right ? work.right - size.cx
                    : rect.left < work.left          ? work.left
                                                     : rect.left;
  const LONG top = rect.top + size.cy > work.bottom ? work.bottom - size.cy
                   : rect.top < work.top            ? work.top
                                                    : rect.top;
  SetWindowPos(window, nullptr, left, top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// Null before WM_NCCREATE and after WM_NCDESTROY. Meant for windows of this class: another class
// may keep something else in its user data.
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
  // Fails for a second window, as the class exists by then; the result is ignored because the
  // first registration still serves.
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
  // Half the start width is the dividing line: if kStartWidth comes to 1320 pixels, a window under
  // 660 wide counts as having no remembered size.
  if (size.cx < w->units.X(kStartWidth) / 2) {
    size = WindowSizeFor(w->units.X(kStartWidth), w->units.Y(kStartHeight), WS_OVERLAPPEDWINDOW,
                         WS_EX_CONTROLPARENT, w->dpi);
  }
  FitIntoWorkArea(window, size);
  // A folder that opens also has the window's placement stored, so the window is fitted to the
  // screen before.
  if (!folder.empty()) OpenFolderInWindow(w, folder);
  return window;
}

void ShowSettingsWindow(HWND window, int show) {
  SettingsWindow* w = StateOf(window);
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof placement;
  // Maximised as it was left, unless the program was started to show otherwise. The placement
  // shows it so at its first showing, which ShowWindow may take from how the program was started.
  if (w != nullptr && w->maximised &&
      (show == SW_SHOWNORMAL || show == SW_SHOWDEFAULT || show == SW_SHOW) &&
      GetWindowPlacement(window, &placement)) {
    placement.showCmd = SW_SHOWMAXIMIZED;
    SetWindowPlacement(window, &placement);
    return;
  }
  ShowWindow(window, show);
}

bool TranslateSettingsMessage(HWND window, MSG* message) {
  SettingsWindow* w = StateOf(window);
  if (w == nullptr || (message->hwnd != window && !IsChild(window, message->hwnd))) return false;
  // The accelerators go first, so that Ctrl+Tab reaches kKeys before the dialog handling can take
  // it as a Tab.
  if (TranslateAcceleratorW(window, w->keys, message)) return true;
  return IsDialogMessageW(window, message);
}

HWND SettingsControl(HWND window, int id) {
  // GetDlgItem sees direct children only; controls that lie deeper take the walk through all
  // descendants.
  HWND direct = GetDlgItem(window, id);
  if (direct != nullptr) return direct;
  Search search = {id, nullptr};
  EnumChildWindows(window, FindById, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

int RunSettingsWindow(HWND window) {
  MSG message;
  // Ends on WM_QUIT (0) and also on an error (-1). OnDestroy posts the quit with 0, which becomes
  // the exit code.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (IsWindow(window) && TranslateSettingsMessage(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
