#include "check/trial_console.h"

#include <windows.h>

#include <atomic>

#include "check/console.h"
#include "check/shown.h"
#include "engine/jobs.h"

namespace {

// Redirected, a job's progress is printed at most this often.
constexpr DWORD kProgressLineMs = 5000;

// When the console window closes, Windows ends the check once the handler returns, or after about
// five seconds: the handler waits this long for the trial to end its programs and remove its folder.
constexpr DWORD kCloseWaitMs = 4500;

std::atomic<bool> g_cancelled{false};
std::atomic<HANDLE> g_trialEnded{nullptr};

BOOL WINAPI OnConsoleEvent(DWORD event) {
  g_cancelled = true;
  StopTrialPrograms();
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    WaitForSingleObject(g_trialEnded, kCloseWaitMs);
  }
  return TRUE;
}

class ConsoleSink : public TrialSink {
 public:
  void Say(const std::wstring& line) override { Emit(line); }

  void Progress(int job, int64_t done, int64_t total) override {
    const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
    const wchar_t* units = KindOfJob(job) == JobKind::Audio ? L" sample frames" : L" frames";
    const std::wstring line = L"  " + WideFromAnsi(JobName(job)) + L": " + std::to_wstring(done) +
                              L" of " + std::to_wstring(total) + units + L" (" +
                              std::to_wstring(percent) + L" %)";
    if (OutputIsConsole()) {
      ShowInPlace(line);
      return;
    }
    const DWORD now = GetTickCount();
    if (job != job_) {
      job_ = job;
      lastLine_ = now;
      return;
    }
    if (now - lastLine_ >= kProgressLineMs) {
      Emit(line);
      lastLine_ = now;
    }
  }

  bool Cancelled() override { return g_cancelled; }

 private:
  int job_ = -1;
  DWORD lastLine_ = 0;
};

}  // namespace

TrialOutcome RunTrialOnConsole(const TrialOptions& options, const CheckState& state) {
  g_trialEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  ConsoleSink sink;
  TrialOutcome outcome = RunTrial(options, state, &sink);
  ShowInPlace(L"");
  SetEvent(g_trialEnded);
  // The trial has ended: Ctrl-C now does what it does without one, and nothing waits for it.
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  HANDLE ended = g_trialEnded.exchange(nullptr);
  if (ended != nullptr) CloseHandle(ended);
  return outcome;
}
