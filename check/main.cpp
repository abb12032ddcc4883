// Redavuva-check.exe / Rerevuri2-check.exe: what the plug-in beside it will do with the settings
// file in a folder, a trial run with the user's own ffmpeg.exe, and a settings file written from a
// shipped preset. See --help.
#include <string>

#include "check/check.h"
#include "check/cli.h"
#include "check/console.h"
#include "check/folders.h"
#include "check/init.h"
#include "check/trial.h"
#include "common/text.h"

namespace {

int RunCheckCommand(const CheckOptions& options) {
  const std::wstring folder = FullFolderPath(options.folder);
  if (!IsFolder(folder)) {
    SayWide(WideFromAnsi(CheckName()) + L": the folder " + folder + L" does not exist",
            Channel::Err);
    return kUsageExit;
  }
  CheckState state;
  const bool jobsRun = RunCheck(folder, options.saveName, options.numbers, &state);
  ReportWarnings(state);
  bool tried = true;
  if (options.mode == Mode::Try && jobsRun) {
    bool couldRun = true;
    tried = RunTrial(options, state, &couldRun);
    if (!couldRun) return kUsageExit;
  }
  return state.warnings.empty() && tried ? kCleanExit : kWarningsExit;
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
    case Mode::Help: break;
  }
  PrintUsage();
  return kCleanExit;
}
