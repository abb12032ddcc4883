// The settings window: one folder's settings file, every value by its name, the command lines and
// the check's warnings as the user types, the trial, the last export. It is all in one top-level
// window whose keyboard handling is a dialog's (TranslateSettingsMessage in the message loop).
#pragma once

#include <windows.h>

#include <string>

struct WindowOptions {
  // Where recent folders, the request and the window's place are remembered, under
  // HKEY_CURRENT_USER; empty: nothing is remembered.
  std::wstring registryKey;
  // Asks the user, as MessageBoxW does (MB_YESNO and so on), and gives the answer (IDYES...).
  // Null: a message box. Tests answer in the user's place.
  int (*ask)(HWND owner, const std::wstring& text, UINT buttons) = nullptr;
};

// Where the program remembers, for this generation.
std::wstring DefaultRegistryKey();

// Creates the window, hidden, with folder open (none when empty). Null when it cannot be created.
HWND CreateSettingsWindow(const WindowOptions& options, const std::wstring& folder);

// Shows the window the way the program was started to show it, or maximised as it was left.
void ShowSettingsWindow(HWND window, int show);

// The message loop's part: the window's keys (Ctrl+S, F5, Ctrl+Tab...), then a dialog's keys (Tab,
// Alt+letter, Enter, Esc). True when the message was handled and must not be dispatched.
bool TranslateSettingsMessage(HWND window, MSG* message);

// A control of the window by its id (settings/controls.h), wherever it lies among its pages.
HWND SettingsControl(HWND window, int id);

// Runs the message loop until the window is gone; gives the exit code.
int RunSettingsWindow(HWND window);
