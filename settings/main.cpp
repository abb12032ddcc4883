// Redavuva-settings.exe / Rerevuri2-settings.exe: the settings window for the plug-in beside it.
//   Redavuva-settings.exe [FOLDER]
//   Redavuva-settings.exe --screenshot FILE.png FOLDER   draws the window into a PNG and exits
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <string>
#include <vector>

#include "check/generation.h"
#include "check/text.h"
#include "common/text.h"
#include "settings/screenshot.h"
#include "settings/window.h"

namespace {

constexpr int kUsageExit = 2;
constexpr int kFailedExit = 1;

int Usage() {
  const std::wstring name = WideFromAnsi(ThisGeneration().pluginName) + L"-settings.exe";
  MessageBoxW(nullptr,
              (name +
               L" [FOLDER]\n    opens the settings file that the plug-in reads in "
               L"FOLDER\n\n" +
               name +
               L" --screenshot FILE.png FOLDER\n    draws the window for FOLDER into "
               L"FILE.png and exits")
                  .c_str(),
              name.c_str(), MB_OK | MB_ICONINFORMATION);
  return kUsageExit;
}

// A screenshot runs unattended: every question gets its cautious answer, unseen.
int AnswerUnseen(HWND, const std::wstring&, UINT buttons) {
  switch (buttons & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    default: return IDCANCEL;
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  const std::vector<std::wstring> args = WideArguments();
  std::wstring folder;
  std::wstring screenshot;
  if (!args.empty() && args[0] == L"--screenshot") {
    if (args.size() != 3) return Usage();
    screenshot = args[1];
    folder = args[2];
  } else if (args.size() == 1 && args[0].rfind(L"--", 0) != 0) {
    folder = args[0];
  } else if (!args.empty()) {
    return Usage();
  }
  // The shell's folder chooser is a COM object of this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES |
                                                        ICC_TAB_CLASSES | ICC_PROGRESS_CLASS |
                                                        ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  WindowOptions options;
  // A screenshot shows the window as it starts on a fresh system.
  if (screenshot.empty()) {
    options.registryKey = DefaultRegistryKey();
  } else {
    options.ask = AnswerUnseen;
  }
  HWND window = CreateSettingsWindow(options, folder);
  int code = kFailedExit;
  if (window != nullptr && !screenshot.empty()) {
    code = SaveScreenshot(window, screenshot) ? 0 : kFailedExit;
    DestroyWindow(window);
  } else if (window != nullptr) {
    ShowSettingsWindow(window, show);
    code = RunSettingsWindow(window);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return code;
}
