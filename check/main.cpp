// Redavuva-check.exe / Rerevuri2-check.exe: what the plug-in beside it will do with the settings
// file in a folder, a trial run with the user's own ffmpeg.exe, and a settings file written from a
// shipped preset. See --help.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "check/check.h"
#include "check/cli.h"
#include "check/console.h"
#include "check/init.h"
#include "check/trial.h"

namespace {

std::vector<std::wstring> WideArguments() {
  std::vector<std::wstring> args;
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (argv == nullptr) return args;
  for (int i = 1; i < count; ++i) args.emplace_back(argv[i]);
  LocalFree(argv);
  return args;
}

std::wstring FullFolder(const std::wstring& folder) {
  const std::wstring given = folder.empty() ? L"." : folder;
  const DWORD length = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
  if (length == 0) return given;
  std::wstring full(length, L'\0');
  const DWORD written = GetFullPathNameW(given.c_str(), length, full.data(), nullptr);
  full.resize(written > 0 && written < length ? written : 0);
  return full;
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int RunCheckCommand(const CheckOptions& options) {
  const std::wstring folder = FullFolder(options.folder);
  if (!IsFolder(folder)) {
    SayWide(L"" PLUGIN_NAME "-check: the folder " + folder + L" does not exist", Channel::Err);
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
