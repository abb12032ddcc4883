// A trial cancelled while its encoder has stopped reading (the pump blocked in a write): the
// cancel ends the trial's programs, the trial reports the job as cancelled, waits for its
// programs to end and removes its scratch folder. Ctrl-C and the settings window's Cancel take
// this path.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "check/check.h"
#include "check/text.h"
#include "check/trial.h"
#include "common/text.h"
#include "support/files.h"
#include "support/paths.h"

namespace {

class CancelLater : public TrialSink {
 public:
  void Say(const std::wstring& line) override { lines += line + L"\n"; }
  void Progress(int, int64_t, int64_t) override { progressed = true; }
  bool Cancelled() override { return cancelled; }

  std::wstring lines;
  std::atomic<bool> progressed{false};
  std::atomic<bool> cancelled{false};
};

TEST(TrialCancel, EndsItsProgramsAndRemovesItsScratchFolder) {
  const std::string folder = MakeTestFolder("TrialCancel");
  // The encoder double stops reading at once and would hold on for a minute.
  std::vector<std::string> values(18);
  values[0] = DoubleDir();
  values[9] = " -fake-stop-reading 0 -fake-hold-ms 60000";  // job 2
  values[11] = ".v2";
  ASSERT_TRUE(WriteSettings(folder, values));
  CheckState state;
  Timeline numbers = UsualProject();
  numbers.width = 320;
  numbers.height = 180;
  numbers.frames = 300;
  ASSERT_TRUE(RunCheck(WideFromAnsi(folder), L"clip.avi", numbers, &state));

  CancelLater sink;
  std::thread canceller([&] {
    // The pump fills the pipe within the first frames, then blocks.
    while (!sink.progressed) Sleep(10);
    Sleep(2000);
    sink.cancelled = true;
    StopTrialPrograms();
  });
  const DWORD start = GetTickCount();
  const TrialOutcome outcome = RunTrial({10.0, false, false}, state, &sink);
  canceller.join();

  EXPECT_LT(GetTickCount() - start, 20000u) << "the double holds on for 60 s unless it is ended";
  EXPECT_TRUE(outcome.cancelled);
  ASSERT_EQ(outcome.jobs.size(), 1u);
  EXPECT_EQ(outcome.jobs[0].verdict, Verdict::Cancelled);
  EXPECT_TRUE(outcome.scratchRemoved) << ToUtf8(sink.lines);
  EXPECT_EQ(GetFileAttributesW(outcome.scratch.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(sink.lines.find(L"scratch folder removed"), std::wstring::npos);
}

}  // namespace
