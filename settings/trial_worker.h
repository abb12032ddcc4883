// The trial on a worker thread. The worker never touches a window: it posts what the trial
// reports to the window that started it, each message with a payload of its own on the heap,
// which the window frees. The trial serves one job at a time through process-wide state, so one
// trial runs at a time.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "check/trial.h"

// Messages the worker posts. Private window messages, past the range dialogs use.
inline constexpr UINT kTrialLineMessage = WM_APP + 1;      // lParam: std::wstring*
inline constexpr UINT kTrialProgressMessage = WM_APP + 2;  // wParam: job, lParam: per mille
inline constexpr UINT kTrialDoneMessage = WM_APP + 3;      // lParam: TrialOutcome*

// Frees the payload of a worker's message that will not be handled (the window has gone).
void FreeTrialMessage(UINT message, LPARAM lParam);

class TrialWorker {
 public:
  ~TrialWorker();
  // Starts the trial of state for the window; false when one runs already or no thread starts.
  bool Start(HWND window, const TrialOptions& options, const CheckState& state);
  bool Running() const { return thread_ != nullptr; }
  // Also ends the trial's programs: a write into an encoder that no longer reads returns only then.
  void Cancel();
  // After kTrialDoneMessage, or to wait for a cancelled trial to end its programs.
  void Join();

 private:
  static DWORD WINAPI Run(void* self);

  HWND window_ = nullptr;
  TrialOptions options_;
  CheckState state_;
  HANDLE thread_ = nullptr;
  std::atomic<bool> cancelled_{false};
};
