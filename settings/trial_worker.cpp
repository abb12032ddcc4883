/*
 * Runs a trial on a thread of its own and turns what it reports into messages posted to one
 * window. Start copies its input into the worker and Run hands RunTrial a sink; lines and the
 * outcome travel as heap objects, progress as plain numbers. The thread handle doubles as the
 * running state, so Start refuses until Join has closed it, even when the trial itself is over.
 * Run uses the worker's members, so the destructor cancels and joins before they go.
 */
#include "settings/trial_worker.h"

namespace {

// While a cancelled trial is awaited, its programs are ended again this often: one may have started
// just as the cancel came.
constexpr DWORD kStopAgainMs = 100;

// Ownership of a heap payload passes to the message queue; when posting fails it stays here and is
// freed.
void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!PostMessageW(window, message, wParam, lParam)) FreeTrialMessage(message, lParam);
}

class WindowSink : public TrialSink {
 public:
  WindowSink(HWND window, const std::atomic<bool>* cancelled)
      : window_(window), cancelled_(cancelled) {}

  void Say(const std::wstring& line) override {
    Post(window_, kTrialLineMessage, 0, reinterpret_cast<LPARAM>(new std::wstring(line)));
  }

  void Progress(int job, int64_t done, int64_t total) override {
    // 1500 of 2000 gives 750; a total of 0 counts as full, 1000, which also avoids a division by
    // zero.
    const LPARAM permille = total > 0 ? static_cast<LPARAM>(done * 1000 / total) : 1000;
    // The pump reports every block; the bar moves by whole steps.
    if (job == job_ && permille == permille_) return;
    job_ = job;
    permille_ = permille;
    Post(window_, kTrialProgressMessage, static_cast<WPARAM>(job), permille);
  }

  bool Cancelled() override { return *cancelled_; }

 private:
  HWND window_;
  const std::atomic<bool>* cancelled_;
  int job_ = -1;
  LPARAM permille_ = -1;
};

}  // namespace

void FreeTrialMessage(UINT message, LPARAM lParam) {
  if (message == kTrialLineMessage) delete reinterpret_cast<std::wstring*>(lParam);
  if (message == kTrialDoneMessage) delete reinterpret_cast<TrialOutcome*>(lParam);
}

TrialWorker::~TrialWorker() {
  Cancel();
  Join();
}

bool TrialWorker::Start(HWND window, const TrialOptions& options, const CheckState& state) {
  if (thread_ != nullptr) return false;
  window_ = window;
  options_ = options;
  state_ = state;
  cancelled_ = false;
  thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
  return thread_ != nullptr;
}

void TrialWorker::Cancel() {
  if (thread_ == nullptr) return;
  // Set before the programs are ended, so that a trial asking after a program has ended already
  // sees the cancel.
  cancelled_ = true;
  StopTrialPrograms();
}

void TrialWorker::Join() {
  if (thread_ == nullptr) return;
  if (cancelled_) {
    while (WaitForSingleObject(thread_, kStopAgainMs) == WAIT_TIMEOUT) StopTrialPrograms();
  }
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
  thread_ = nullptr;
}

DWORD WINAPI TrialWorker::Run(void* self) {
  TrialWorker& worker = *static_cast<TrialWorker*>(self);
  WindowSink sink(worker.window_, &worker.cancelled_);
  TrialOutcome* outcome = new TrialOutcome(RunTrial(worker.options_, worker.state_, &sink));
  Post(worker.window_, kTrialDoneMessage, 0, reinterpret_cast<LPARAM>(outcome));
  return 0;
}
