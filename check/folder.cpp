// preview: the save path and folder as the plug-in takes them, which settings file it reads, then
// the slots, jobs and command lines, then every warning.
#include "hostsim/preview.h"

#include <windows.h>

#include <cstdio>

#include "hostsim/preview_engine.h"
#include "hostsim/preview_report.h"
#include "hostsim/preview_text.h"

namespace {

// GetCurrentDirectoryA returns the length without the terminator when the path fits, but the size
// it needs when it does not. A length at or beyond the buffer therefore counts as no path, and the
// result is then a lone backslash. A drive root such as "C:\" already ends in one and gets no
// second.
std::string CurrentFolder() {
  char buffer[MAX_PATH + 1];
  const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
  std::string folder(buffer, length < sizeof buffer ? length : 0);
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder;
}

// Needs the names that SplitSavePath fills in. Besides reporting, it really changes the process's
// current folder when the save path names one that can be entered, and everything that runs later
// with relative names depends on that.
void ReportFolder(PreviewState* state) {
  const ExportNames& names = state->names;
  state->folder = CurrentFolder();
  if (names.outputDir[0] == '\0') {
    Say("output folder: none in the save path, so the current folder stays: " + state->folder);
  } else if (SetCurrentDirectoryA(names.outputDir)) {
    // The same call the plug-in made: it succeeds again exactly when the plug-in's did.
    Say("output folder: " + Quoted(names.outputDir) + ", entered");
  } else {
    Say("output folder: " + Quoted(names.outputDir) + ", cannot be entered");
    Warn(state, "the output folder " + Quoted(names.outputDir) +
                    " cannot be entered: the plug-in reads the settings file and writes its log "
                    "and outputs in the host's current folder instead (here " + state->folder +
                    ")");
  }
  Say("base name: " + Quoted(names.baseName));
}

// False when no slot comes from a file, so nothing after this section can happen.
bool ReportSettingsFile(PreviewState* state) {
  const SettingsScan& scan = state->scan;
  if (!scan.found) {
    // A folder without a match gets a plain line and no warning, unlike a file that was found but
    // cannot be opened.
    Say(std::string("settings file: none matches ") + kSettingsPattern + " in " + state->folder +
        ", so every slot is empty and no job runs");
    return false;
  }
  if (!scan.opened) {
    Say("settings file: \"" + scan.name + "\" in " + state->folder + ", cannot be opened");
    Warn(state, "the settings file \"" + scan.name +
                    "\" cannot be opened: every slot is empty and no job runs");
    return false;
  }
  Say("settings file: \"" + scan.name + "\" in " + state->folder);
  for (const std::string& other : scan.ignored) {
    Warn(state, "\"" + other + "\" also matches " + kSettingsPattern + " and is ignored: only \"" +
                    scan.name + "\" is read");
  }
  return true;
}

}  // namespace

void Say(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
}

// Warnings are only gathered here, while Say prints at once, so that they come out together below
// the slots and jobs. A path through RunPreviewCommand that gathers warnings has to end in
// ReportWarnings, or they are lost.
void Warn(PreviewState* state, const std::string& text) { state->warnings.push_back(text); }

void ReportWarnings(const PreviewState& state) {
  Say("");
  if (state.warnings.empty()) Say("no warnings");
  for (const std::string& warning : state.warnings) Say("warning: " + warning);
}

// Warnings do not alter the exit code: it is 0 once a save path could be made, even for one too
// long for the plug-in.
int RunPreviewCommand(const CliOptions& options) {
  SavePath path;
  if (!MakeSavePath(options, &path)) return kUsageExit;
  const PreviewEngine& engine = ThisEngine();
  PreviewState state;
  state.request = BuildRequest(options.timeline, path);
  state.flagBits = engine.flagBits(state.request);
  Say("hostsim" + std::to_string(HostBits()) +
      " preview: what the plug-in would do; nothing is started, created or written");

  // This buffer has to outlive savePath, since the pointer that comes back may lead into it.
  char converted[kTextCapacity];
  const char* savePath = engine.savePath(state.request, converted);
  if (savePath == nullptr) {
    Say("save path: does not fit the plug-in's path buffer of 511 bytes");
    Warn(&state, "the save path is longer than 511 bytes as the plug-in reads it: the plug-in "
                 "reads no settings and exports nothing");
    ReportWarnings(state);
    return 0;
  }
  Say("save path: " + Quoted(savePath));
  SplitSavePath(savePath, &state.names);
  ReportFolder(&state);

  // Neither call is given a folder, so both must come after ReportFolder has entered the output
  // folder.
  state.scan = ScanSettingsFile();
  LoadJobSettings(&state.settings);
  // Slots and jobs are reported only when a settings file could be opened; the warnings follow in
  // either case.
  if (ReportSettingsFile(&state)) {
    ReportSlots(&state);
    ReportJobs(&state, options.timeline);
  }
  ReportWarnings(state);
  std::fflush(stdout);
  return 0;
}
