// The trial leaves no handle open, whatever way a job or the post-command fares: accepted,
// rejected, not tried for a file of the trial's own it cannot make, the post-command run; and the
// console's trial, with its cancel handler, as the check program runs it. Its programs inherit
// none of the process's handles but the three the trial gives each.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "check/check.h"
#include "check/text.h"
#include "check/trial.h"
#include "check/trial_console.h"
#include "common/text.h"
#include "hostsim/handles.h"
#include "support/files.h"
#include "support/paths.h"

namespace {

class Quiet : public TrialSink {
 public:
  void Say(const std::wstring& line) override { lines += line + L"\n"; }
  void Progress(int, int64_t, int64_t) override {}
  bool Cancelled() override { return false; }

  std::wstring lines;
};

struct Fare {
  const char* label;
  const char* options;  // job 2's, for the encoder double
  const char* prefix;
  const char* post;
  const wchar_t* says;  // a line of the report that shows the path taken
};

const Fare kFares[] = {
    {"accepted", "", "", "", L"  accepted: "},
    {"rejected", " -fake-exit-at-once -fake-exit-code 1", "", "", L"  rejected: "},
    {"not tried", "", "ffmpeg-messages-job2.txt\\", "",
     L"  not tried: the trial cannot make its file for ffmpeg's messages"},
    {"post-command", "", "", "cmd /c echo done", L"  it ended with exit code 0"},
};

TrialOutcome TryFolder(const Fare& fare, bool onConsole, std::wstring* lines) {
  const std::string folder = MakeTestFolder(fare.label);
  std::vector<std::string> values(18);
  values[0] = DoubleDir();
  values[2] = fare.post;
  values[9] = fare.options;
  values[10] = fare.prefix;
  values[11] = ".v2";
  // A folder that the job's name needs is made in the scratch folder too.
  if (fare.prefix[0] != '\0') CreateDirectoryA((folder + fare.prefix).c_str(), nullptr);
  CheckState state;
  Timeline numbers = UsualProject();
  numbers.width = 32;
  numbers.height = 18;
  numbers.frames = 3;
  if (!WriteSettings(folder, values) ||
      !RunCheck(WideFromAnsi(folder), L"clip.avi", numbers, &state)) {
    ADD_FAILURE() << "no job runs in " << folder;
    return {};
  }
  const TrialOptions options{0.1, fare.post[0] != '\0', false};
  if (onConsole) return RunTrialOnConsole(options, state);
  Quiet sink;
  const TrialOutcome outcome = RunTrial(options, state, &sink);
  *lines = sink.lines;
  return outcome;
}

TEST(TrialHandles, NoneIsLeftOpenOnAnyPath) {
  std::wstring lines;
  TryFolder(kFares[0], false, &lines);  // what Windows opens once, for the first of all
  for (const Fare& fare : kFares) {
    SCOPED_TRACE(fare.label);
    const int before = CountOwnHandles();
    const TrialOutcome outcome = TryFolder(fare, false, &lines);
    EXPECT_EQ(CountOwnHandles(), before) << ToUtf8(lines);
    EXPECT_NE(lines.find(L"\n" + std::wstring(fare.says)), std::wstring::npos) << ToUtf8(lines);
    EXPECT_TRUE(outcome.scratchRemoved) << ToUtf8(lines);
  }
}

TEST(TrialHandles, NoneIsLeftOpenByTheConsolesTrial) {
  std::wstring lines;
  TryFolder(kFares[0], true, &lines);
  const int before = CountOwnHandles();
  EXPECT_TRUE(TryFolder(kFares[0], true, &lines).accepted);
  EXPECT_EQ(CountOwnHandles(), before);
}

// A file that the process holds open through an inheritable handle, as the settings window or a
// program that runs the check may hold one, is open neither in ffmpeg nor in the post-command: the
// handle probe, as both, says what it holds under that handle's value.
TEST(TrialHandles, ItsProgramsInheritNoneOfTheProcesssOwn) {
  const std::string folder = MakeTestFolder("inherited");
  const std::string held = folder + "held-by-the-check.txt";
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  HANDLE file = CreateFileA(held.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const std::string value = std::to_string(reinterpret_cast<uintptr_t>(file));
  const std::string probe = WinePath(TEST_HANDLE_PROBE_DIR) + "\\";
  std::vector<std::string> values(18);
  values[0] = probe;
  values[2] = "\"" + probe + "ffmpeg.exe\" -probe-handle " + value;
  values[9] = " -probe-handle " + value;  // job 2
  values[11] = ".v2";
  CheckState state;
  Timeline numbers = UsualProject();
  numbers.width = 32;
  numbers.height = 18;
  numbers.frames = 3;
  Quiet sink;
  TrialOutcome outcome;
  if (WriteSettings(folder, values) &&
      RunCheck(WideFromAnsi(folder), L"clip.avi", numbers, &state)) {
    outcome = RunTrial({0.1, true, false}, state, &sink);
  }
  CloseHandle(file);
  const std::string lines = ToUtf8(sink.lines);
  ASSERT_TRUE(outcome.accepted) << lines;
  // Once under "ffmpeg says:", once under what the post-command printed.
  const std::string said = "\n    handle " + value + ": ";
  const size_t first = lines.find(said);
  ASSERT_NE(first, std::string::npos) << lines;
  EXPECT_NE(lines.find(said, first + 1), std::string::npos) << lines;
  EXPECT_EQ(lines.find("held-by-the-check.txt"), std::string::npos) << lines;
}

}  // namespace
