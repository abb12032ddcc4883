// Redavuva-check.exe / Rerevuri2-check.exe: what the plug-in beside it will do with the settings
// file in a folder, a trial run with the user's own ffmpeg.exe, and a settings file written from a
// shipped preset. See --help.
#include <windows.h>

#include <string>

#include "check/check.h"
#include "check/cli.h"
#include "check/console.h"
#include "check/folders.h"
#include "check/init.h"
#include "check/set_command.h"
#include "check/trial_console.h"
#include "common/text.h"

namespace {

// A file given where a folder belongs: its folder is checked, and the report says whether the
// plug-in takes that file there.
std::wstring NoteOnFile(std::wstring path, std::wstring* folder) {
  const size_t slash = path.find_last_of(L'\\');
  *folder = path.substr(0, slash == std::wstring::npos ? 0 : slash + 1);
  return path.substr(slash == std::wstring::npos ? 0 : slash + 1);
}

int RunCheckCommand(const CheckOptions& options) {
  std::wstring folder = FullFolderPath(options.folder);
  std::wstring givenFile;
  if (IsFile(folder)) givenFile = NoteOnFile(folder, &folder);
  if (!IsFolder(folder)) {
    SayWide(WideFromAnsi(CheckName()) + L": the folder " + folder + L" does not exist",
            Channel::Err);
    return kUsageExit;
  }
  CheckState state;
  const bool jobsRun = RunCheck(folder, options.saveName, options.numbers, &state);
  if (!givenFile.empty()) {
    const bool taken = state.choice.found && _wcsicmp(WideFromAnsi(state.choice.name).c_str(),
                                                      givenFile.c_str()) == 0;
    state.lines.insert(state.lines.begin() + 1,
                       L"(" + givenFile + L" is a file: its folder is checked, and " +
                           (taken ? L"it is the settings file the plug-in reads there)"
                                  : L"the plug-in does not read it as its settings file)"));
  }
  PrintCheck(state);
  bool tried = true;
  if (options.mode == Mode::Try && jobsRun) {
    const TrialOutcome outcome =
        RunTrialOnConsole({options.seconds, options.post, options.keep}, state);
    if (outcome.cancelled) return kCancelledExit;
    if (!outcome.ran) return kUsageExit;
    tried = outcome.accepted;
  }
  return state.findings.empty() && tried ? kCleanExit : kWarningsExit;
}

}  // namespace

int main() {
  CheckOptions options;
  if (!ParseCommandLine(WideArguments(), &options)) return kUsageExit;
  switch (options.mode) {
    case Mode::Check:
    case Mode::Try: return RunCheckCommand(options);
    case Mode::Init: return RunInit(options);
    case Mode::List: return RunList();
    case Mode::Set: return RunSet(options);
    case Mode::Help: break;
  }
  PrintUsage();
  return kCleanExit;
}
