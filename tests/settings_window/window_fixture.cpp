#include "tests/settings_window/window_fixture.h"

#include <commctrl.h>

#include "check/text.h"
#include "common/text.h"

namespace {

WindowTest* g_test = nullptr;

// Far less than the shortest trial, whose encoder start alone takes the engine's liveness wait.
constexpr DWORD kPumpMs = 200;

}  // namespace

std::wstring Wide(const std::string& ansi) { return WideFromAnsi(ansi); }

testing::AssertionResult Holds(const std::wstring& text, const std::wstring& part) {
  if (text.find(part) != std::wstring::npos) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "\"" << ToUtf8(text) << "\"\n  does not hold \"" << ToUtf8(part) << "\"";
}

int WindowTest::Answer(HWND, const std::wstring& text, UINT buttons) {
  g_test->asked.push_back({text, buttons});
  if (g_test->answers.empty()) return IDCANCEL;
  const int answer = g_test->answers.front();
  g_test->answers.pop_front();
  return answer;
}

void WindowTest::SetUp() {
  g_test = this;
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  // The suite and test names make the key, such as WindowTest.CtrlTabTurnsThePages, so tests do
  // not see each other's remembered state. It is deleted here too, in case an earlier run ended
  // before its TearDown.
  registryKey =
      L"Software\\ExportPluginsTests\\" + Wide(info->test_suite_name()) + L"." + Wide(info->name());
  RegDeleteTreeW(HKEY_CURRENT_USER, registryKey.c_str());
}

void WindowTest::TearDown() {
  Close();
  RegDeleteTreeW(HKEY_CURRENT_USER, registryKey.c_str());
  g_test = nullptr;
}

void WindowTest::Open(const std::string& folder) {
  Close();
  WindowOptions options;
  options.registryKey = registryKey;
  options.ask = Answer;
  window = CreateSettingsWindow(options, Wide(folder));
  ASSERT_NE(window, nullptr);
  ShowSettingsWindow(window, SW_SHOWNORMAL);
  Pump();
}

void WindowTest::Close() {
  if (window != nullptr && IsWindow(window)) DestroyWindow(window);
  window = nullptr;
  // The window's own quit message would end a later loop.
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message != WM_QUIT) DispatchMessageW(&message);
  }
}

int WindowTest::Focused() const {
  HWND focus = GetFocus();
  if (GetParent(focus) == Item(kFolderBox)) focus = GetParent(focus);
  return GetDlgCtrlID(focus);
}

HWND WindowTest::Item(int id) const { return SettingsControl(window, id); }

std::wstring WindowTest::Text(int id) const {
  HWND item = Item(id);
  const int length = GetWindowTextLengthW(item);
  // One more character than the length, for the NUL that GetWindowTextW writes; the resize below
  // takes it off again.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(item, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

std::string WindowTest::AnsiText(int id) const { return ToAnsi(Text(id)); }

void WindowTest::Type(int id, const std::wstring& text) {
  HWND item = Item(id);
  // A combo box is typed into through its edit.
  wchar_t className[32] = L"";
  GetClassNameW(item, className, 32);
  if (lstrcmpiW(className, WC_COMBOBOXW) == 0) item = GetWindow(item, GW_CHILD);
  SetFocus(item);
  SendMessageW(item, EM_SETSEL, 0, -1);
  SendMessageW(item, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
  Pump();
}

void WindowTest::Click(int id) {
  SendMessageW(Item(id), BM_CLICK, 0, 0);
  Pump();
}

void WindowTest::Press(UINT key, bool control, bool shift) {
  BYTE keys[256];
  GetKeyboardState(keys);
  // WM_KEYDOWN does not say whether Ctrl or Shift is held, so both go into the thread's key table,
  // where GetKeyState looks; 0x80 marks a key as down. They are released after the message, or
  // later input would run with them held.
  keys[VK_CONTROL] = keys[VK_LCONTROL] = control ? 0x80 : 0;
  keys[VK_SHIFT] = keys[VK_LSHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(keys);
  MSG message = {};
  message.hwnd = GetFocus() != nullptr ? GetFocus() : window;
  message.message = WM_KEYDOWN;
  message.wParam = key;
  message.lParam = 1;
  if (!TranslateSettingsMessage(window, &message)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  keys[VK_CONTROL] = keys[VK_LCONTROL] = keys[VK_SHIFT] = keys[VK_LSHIFT] = 0;
  SetKeyboardState(keys);
  Pump();
}

void WindowTest::AltLetter(wchar_t letter) {
  MSG message = {};
  message.hwnd = GetFocus() != nullptr ? GetFocus() : window;
  message.message = WM_SYSCHAR;
  message.wParam = letter;
  message.lParam = 1 | (1 << 29);  // Alt is down
  if (!TranslateSettingsMessage(window, &message)) DispatchMessageW(&message);
  Pump();
}

void WindowTest::ShowPageOf(Page page) {
  HWND tabs = Item(kPages);
  TabCtrl_SetCurSel(tabs, static_cast<int>(page));
  // TabCtrl_SetCurSel does not send TCN_SELCHANGE, so the window is told by hand, as if the user
  // had clicked the tab.
  NMHDR header = {tabs, static_cast<UINT_PTR>(kPages), static_cast<UINT>(TCN_SELCHANGE)};
  SendMessageW(window, WM_NOTIFY, kPages, reinterpret_cast<LPARAM>(&header));
  Pump();
}

std::vector<std::wstring> WindowTest::Rows(int id, int column) const {
  HWND list = Item(id);
  std::vector<std::wstring> rows;
  const int count = ListView_GetItemCount(list);
  for (int row = 0; row < count; ++row) {
    wchar_t text[2048] = L"";
    ListView_GetItemText(list, row, column, text, 2048);
    rows.push_back(text);
  }
  return rows;
}

void WindowTest::Pump() {
  // A running trial posts all the time: a pump ends once the window has answered what it had.
  const DWORD start = GetTickCount();
  MSG message;
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
  // gives 32.
  while (GetTickCount() - start < kPumpMs && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) continue;
    // An earlier message in this loop may have destroyed the window, so it is looked at again for
    // each message.
    if (window != nullptr && IsWindow(window) && TranslateSettingsMessage(window, &message))
      continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}
