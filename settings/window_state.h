// What the settings window holds, shared by its parts: window.cpp (the window and its messages),
// window_commands.cpp (what commands and notifications do), window_build.cpp (its controls and
// their layout), window_show.cpp (the session shown in them), window_actions.cpp (opening, saving,
// presets, the request) and window_trial.cpp (the trial).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "settings/controls.h"
#include "settings/dpi.h"
#include "settings/last_export.h"
#include "settings/session.h"
#include "settings/trial_worker.h"
#include "settings/window.h"

// How a note begins when it holds a warning, or a value that cannot be saved; such notes stand
// out in colour.
inline constexpr const wchar_t* kWarningLead = L"Warning: ";
inline constexpr const wchar_t* kRefusalLead = L"Cannot be saved: ";
inline constexpr COLORREF kWarningColour = RGB(150, 40, 0);
// Fields that refuse what was typed are tinted so.
inline constexpr COLORREF kRefusedColour = RGB(255, 224, 224);

// Posted by the window to itself once the folder box's list has closed, when the box has told all
// it has to tell about how it closed. Past the trial worker's messages.
inline constexpr UINT kRecentClosedMessage = WM_APP + 4;

struct SettingsWindow {
  HWND window = nullptr;
  WindowOptions options;
  Session session;
  bool open = false;  // a folder is open
  int job = 0;        // the job whose fields are shown
  Page page = Page::Warnings;
  // Filling controls from the session makes them send EN_CHANGE; those are not the user's typing.
  bool filling = false;
  UINT dpi = kDefaultDpi;
  HFONT font = nullptr;
  DialogUnits units;
  HACCEL keys = nullptr;
  HWND lastFocus = nullptr;  // where focus was when the window was last active
  HBRUSH refusedBrush = nullptr;
  TrialWorker trial;
  std::vector<std::wstring> recent;  // folders, the newest first
  // The folder box's list is dropped, and a folder was chosen in it (not just stepped to).
  bool recentDropped = false;
  bool recentChosen = false;
  bool maximised = false;     // as it was left last time
  std::wstring logOffReason;  // what Windows has been told a log-off waits for; empty: nothing
  LastExport last;
  // What the Warnings list shows, in its order: the slot a row goes to (-1: the folder row).
  std::vector<int> warningSlots;
};

SettingsWindow* StateOf(HWND window);

// window_commands.cpp
void OnCommand(SettingsWindow* w, int id, int code, HWND from);
void OnNotify(SettingsWindow* w, const NMHDR* header);
LRESULT OnControlColour(SettingsWindow* w, UINT message, HDC dc, HWND control);
void OnClose(SettingsWindow* w);  // asks about a running trial and unsaved changes
// The end of the session: held up, without a question, while there are unsaved changes; when it
// comes, the trial is stopped and the window remembered, since the process may end unannounced.
bool OnQueryEndSession(SettingsWindow* w, LPARAM reasons);
void OnEndSession(SettingsWindow* w);
void ShowUnsaved(SettingsWindow* w);  // tells Windows why a log-off would wait, or that none would
void OnRecentClosed(SettingsWindow* w);

// window_build.cpp
void BuildControls(SettingsWindow* w);
void ApplyFont(SettingsWindow* w);
void LayOut(SettingsWindow* w);
SIZE MinimumClientSize(const SettingsWindow& w);
HWND Control(const SettingsWindow& w, int id);
void ShowPage(SettingsWindow* w, Page page);

// window_show.cpp
void ShowSession(SettingsWindow* w);    // everything, after opening or saving
void ShowUsable(SettingsWindow* w);     // which controls the folder and the request leave usable
void ShowAnalysis(SettingsWindow* w);   // what an edit changes
void ShowJobFields(SettingsWindow* w);  // the selected job's fields
void ShowRequest(SettingsWindow* w);
void ShowRecent(SettingsWindow* w);
void ShowPresets(SettingsWindow* w);
void ShowLastExport(SettingsWindow* w);
void ShowWarningDetail(SettingsWindow* w);  // the chosen warning in full
void ShowTitle(SettingsWindow* w);
void SetStatus(SettingsWindow* w, const std::wstring& text);
std::wstring TextOf(HWND control);
void SetText(HWND control, const std::wstring& text);
int FieldOfSlot(int slot);  // the edit control that shows a slot for the job shown
int SlotOfField(const SettingsWindow& w, int id);  // -1 for no value field

// window_actions.cpp
int Ask(SettingsWindow* w, const std::wstring& text, UINT buttons);
void OpenFolderInWindow(SettingsWindow* w, const std::wstring& folder);
void BrowseForFolder(SettingsWindow* w);
void BrowseForEncoder(SettingsWindow* w);
bool SaveSettings(SettingsWindow* w);
bool MayDiscard(SettingsWindow* w);  // asks when there are unsaved changes
void UseSelectedPreset(SettingsWindow* w);
void ReadRequestFields(SettingsWindow* w);
void GoToSlot(SettingsWindow* w, int slot);
void CopyCommandLines(SettingsWindow* w);
void Remember(SettingsWindow* w);
void Recall(SettingsWindow* w);

// window_trial.cpp
bool MayTry(const SettingsWindow& w);  // no trial runs, and the folder is usable for the request
void StartTrial(SettingsWindow* w);
void CancelTrial(SettingsWindow* w);
void OnTrialLine(SettingsWindow* w, std::wstring* line);
void OnTrialProgress(SettingsWindow* w, int job, int permille);
void OnTrialDone(SettingsWindow* w, TrialOutcome* outcome);
void ShowTrialIdle(SettingsWindow* w);
