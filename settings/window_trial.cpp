// The trial as the window shows it: a bar per job while it streams, Cancel, then each job's
// verdict, with the trial's report (ffmpeg's own lines among it) in the results pane.
#include <windows.h>
#include <commctrl.h>

#include "check/cli.h"
#include "common/text.h"
#include "settings/window_state.h"

namespace {

// There is no default case, so that a compiler can point out a verdict without words; the return
// at the end serves a value outside the enumeration.
const wchar_t* VerdictWords(Verdict verdict) {
  switch (verdict) {
    case Verdict::Accepted: return L"accepted: ffmpeg took the whole stream and wrote its output";
    case Verdict::NotTried: return L"not tried (the results say why)";
    case Verdict::StopsExport: return L"rejected: an export stops at this job";
    case Verdict::Unnoticed: return L"failed after the whole stream: an export would not notice";
    case Verdict::Cancelled: return L"cancelled";
  }
  return L"";
}

void AppendResult(SettingsWindow* w, const std::wstring& line) {
  HWND results = Control(*w, kTryResults);
  const int end = GetWindowTextLengthW(results);
  // An empty selection at the end makes the replacement below an insertion, so earlier lines stay.
  // It also discards whatever the user had selected in the results.
  SendMessageW(results, EM_SETSEL, end, end);
  const std::wstring text = line + L"\r\n";
  SendMessageW(results, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

// A control that is disabled with focus keeps none, and the keyboard has nowhere to go: focus
// moves to the control given first.
void MoveFocusOff(SettingsWindow* w, std::initializer_list<int> leaving, int to) {
  HWND focus = GetFocus();
  for (int id : leaving) {
    HWND control = Control(*w, id);
    if (focus == control || IsChild(control, focus)) {
      SetFocus(Control(*w, to));
      return;
    }
  }
}

void ShowRunning(SettingsWindow* w, bool running) {
  const bool tryable = MayTry(*w);
  // What focus may go to is enabled first, then focus leaves what is disabled next.
  if (running) {
    EnableWindow(Control(*w, kCancelButton), TRUE);
    if (GetFocus() == nullptr) SetFocus(Control(*w, kCancelButton));
    MoveFocusOff(w, {kTryButton, kFolderBox, kFolderBrowse, kSecondsEdit}, kCancelButton);
  } else {
    EnableWindow(Control(*w, kTryButton), tryable);
    MoveFocusOff(w, {kCancelButton}, tryable ? kTryButton : kTryResults);
  }
  EnableWindow(Control(*w, kTryButton), tryable);
  EnableWindow(Control(*w, kCancelButton), running);
  for (int id : {kFolderBox, kFolderBrowse, kSecondsEdit}) EnableWindow(Control(*w, id), !running);
}

}  // namespace

// Sets every bar to zero and marks the jobs the plan does not start. The controls of job k have
// the ids kTryBar + k and kTryVerdict + k, so each group of ids has to stay consecutive.
void ShowTrialIdle(SettingsWindow* w) {
  const CheckState& state = w->session.state;
  for (int k = 0; k < kJobCount; ++k) {
    bool runs = false;
    for (int i = 0; i < state.plan.count; ++i) runs = runs || state.plan.started[i] == k;
    SendMessageW(Control(*w, kTryBar + k), PBM_SETPOS, 0, 0);
    SetText(Control(*w, kTryVerdict + k), runs ? L"" : L"does not run");
  }
  ShowRunning(w, w->trial.Running());
}

bool MayTry(const SettingsWindow& w) {
  return !w.trial.Running() && w.open && w.session.use != FolderUse::Unusable;
}

void StartTrial(SettingsWindow* w) {
  if (!MayTry(*w)) return;
  ShowPage(w, Page::Try);
  double seconds = 1.0;
  if (!ParseSeconds(ToUtf8(TextOf(Control(*w, kSecondsEdit))), &seconds)) {
    SetStatus(w, L"The stream length must be more than 0 and at most " +
                     std::to_wstring(static_cast<int>(kLongestTrySeconds)) + L" seconds.");
    SetFocus(Control(*w, kSecondsEdit));
    return;
  }
  if (w->session.state.plan.count == 0) {
    SetText(Control(*w, kTryResults), L"No job runs with these values: there is nothing to try.");
    return;
  }
  // The trial gets a copy: the user goes on typing while it runs.
  CheckState state = w->session.state;
  FillLengths(seconds, &state.numbers);
  TrialOptions options;
  options.seconds = seconds;
  SetText(Control(*w, kTryResults), L"");
  ShowTrialIdle(w);
  for (int i = 0; i < state.plan.count; ++i) {
    SetText(Control(*w, kTryVerdict + state.plan.started[i]), L"waiting");
  }
  if (!w->trial.Start(w->window, options, state)) {
    SetText(Control(*w, kTryResults), L"The trial cannot start: Windows gives no thread for it.");
    return;
  }
  ShowRunning(w, true);
  SetStatus(w, L"Trying the values as they are shown (unsaved ones too): Esc or Cancel stops.");
}

void CancelTrial(SettingsWindow* w) {
  if (!w->trial.Running()) return;
  w->trial.Cancel();
  MoveFocusOff(w, {kCancelButton}, kTryResults);
  EnableWindow(Control(*w, kCancelButton), FALSE);
  SetStatus(w, L"Cancelling: the trial ends its programs...");
}

// Takes over the line, which must come from new; the caller may not use it afterwards.
void OnTrialLine(SettingsWindow* w, std::wstring* line) {
  AppendResult(w, *line);
  delete line;
}

void OnTrialProgress(SettingsWindow* w, int job, int permille) {
  // A number outside the jobs would be added to the base id and reach some other control.
  if (job < 0 || job >= kJobCount) return;
  SendMessageW(Control(*w, kTryBar + job), PBM_SETPOS, static_cast<WPARAM>(permille), 0);
  // Whole per cent, rounded down: 457 permille reads "45 %".
  SetText(Control(*w, kTryVerdict + job), L"streaming, " + std::to_wstring(permille / 10) + L" %");
}

void OnTrialDone(SettingsWindow* w, TrialOutcome* outcome) {
  // The worker's thread is joined before Try is enabled again, so a new trial cannot meet the old
  // thread.
  w->trial.Join();
  for (const TrialJob& job : outcome->jobs) {
    if (job.job < 0 || job.job >= kJobCount) continue;
    if (job.verdict == Verdict::Accepted) {
      // The last progress received may lie short of the end, so an accepted job's bar is filled
      // here. The other bars stay where they stopped.
      SendMessageW(Control(*w, kTryBar + job.job), PBM_SETPOS, 1000, 0);
    }
    SetText(Control(*w, kTryVerdict + job.job), VerdictWords(job.verdict));
  }
  ShowRunning(w, false);
  // Cancelling is asked first and a trial that could not run second, so neither is reported as a
  // rejected job.
  SetStatus(w, outcome->cancelled  ? L"The trial was cancelled."
               : !outcome->ran     ? L"The trial could not run (the results say why)."
               : outcome->accepted ? L"Every job was accepted."
                                   : L"Not every job was accepted: the results say why.");
  // The outcome belongs to this function and is read up to the status text above.
  delete outcome;
}
