// A trial cancelled while its encoder has stopped reading (the pump blocked in a write): the
// cancel ends the trial's programs, the trial reports the job as cancelled, waits for its
// programs to end and removes its scratch folder. Ctrl-C and the settings window's Cancel take
// this path. A cancel that comes once the last job has been tried still ends the trial as
// cancelled.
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

// Cancels when the trial reports a line that begins with the given words.
class CancelAtLine : public TrialSink {
 public:
  explicit CancelAtLine(const wchar_t* words) : words_(words) {}
  void Say(const std::wstring& line) override {
    lines += line + L"\n";
    if (line.rfind(words_, 0) == 0) cancelled_ = true;
  }
  void Progress(int, int64_t, int64_t) override {}
  bool Cancelled() override { return cancelled_; }

  std::wstring lines;

 private:
  const wchar_t* words_;
  bool cancelled_ = false;
};

TEST(TrialCancel, ACancelAfterTheLastJobStillCancels) {
  const std::string folder = MakeTestFolder("AfterTheLastJob");
  std::vector<std::string> values(18);
  values[0] = DoubleDir();
  values[11] = ".v2";  // job 2, the only one
  ASSERT_TRUE(WriteSettings(folder, values));
  CheckState state;
  Timeline numbers = UsualProject();
  numbers.width = 32;
  numbers.height = 18;
  numbers.frames = 3;
  ASSERT_TRUE(RunCheck(WideFromAnsi(folder), L"clip.avi", numbers, &state));

  // While the last job's verdict is given, and while the scratch folder is listed.
  for (const wchar_t* words : {L"  accepted: ", L"the scratch folder holds:"}) {
    SCOPED_TRACE(ToUtf8(words));
    CancelAtLine sink(words);
    const TrialOutcome outcome = RunTrial({0.1, false, false}, state, &sink);
    ASSERT_EQ(outcome.jobs.size(), 1u) << ToUtf8(sink.lines);
    EXPECT_EQ(outcome.jobs[0].verdict, Verdict::Accepted) << ToUtf8(sink.lines);
    EXPECT_TRUE(outcome.cancelled) << ToUtf8(sink.lines);
    EXPECT_FALSE(outcome.accepted);
    EXPECT_NE(sink.lines.find(L"\ntry: cancelled"), std::wstring::npos) << ToUtf8(sink.lines);
    EXPECT_TRUE(outcome.scratchRemoved) << ToUtf8(sink.lines);
  }
}

}  // namespace
