// The settings window in the test's own process: made for a folder, driven by messages as the
// keyboard and the controls send them, and read back through its controls. Under Wine the prefix
// uses the null display driver, so windows exist and paint without a display.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "settings/controls.h"
#include "settings/window.h"

struct Question {
  std::wstring text;
  UINT buttons;
};

class WindowTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A window for the folder (none when empty), remembering under this test's own key.
  void Open(const std::string& folder);
  void Close();  // destroys it without asking

  HWND Item(int id) const;
  std::wstring Text(int id) const;
  std::string AnsiText(int id) const;
  // As the user types: the field's whole text replaced, as a paste does.
  void Type(int id, const std::wstring& text);
  void Click(int id);
  // A key as the message loop gets it, with Ctrl and Shift held as asked.
  void Press(UINT key, bool control = false, bool shift = false);
  void AltLetter(wchar_t letter);
  void ShowPageOf(Page page);
  // The rows of a list, one column.
  std::vector<std::wstring> Rows(int id, int column) const;
  // Every message the window has, until none is left.
  void Pump();
  // Messages for up to ms, until done() holds; false on time-out.
  template <class Done>
  bool PumpUntil(Done done, DWORD ms) {
    const DWORD start = GetTickCount();
    while (!done()) {
      if (GetTickCount() - start > ms) return false;
      Pump();
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
  }
  // The control that has focus; a combo box for its edit.
  int Focused() const;

  // The window asks; these answers are given in turn (then IDCANCEL), and the questions kept.
  std::deque<int> answers;
  std::vector<Question> asked;

  HWND window = nullptr;
  std::wstring registryKey;

 private:
  static int Answer(HWND owner, const std::wstring& text, UINT buttons);
};

// Contains, for failure messages that show both texts.
testing::AssertionResult Holds(const std::wstring& text, const std::wstring& part);

std::wstring Wide(const std::string& ansi);
