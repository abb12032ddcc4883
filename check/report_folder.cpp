// The folder section: the save path and folder as the plug-in takes them, which settings file it
// reads, and the files beside it that look meant as one.
#include <windows.h>

#include "check/console.h"
#include "check/look_alikes.h"
#include "check/report.h"
#include "check/shown.h"

namespace {

std::string CurrentFolder() {
  char buffer[MAX_PATH + 1];
  const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
  std::string folder(buffer, length < sizeof buffer ? length : 0);
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder;
}

std::string CodePage() { return "the ANSI code page " + std::to_string(GetACP()); }

// False when the plug-in has no usable path or cannot enter its folder.
bool ReportSavePath(CheckState* state) {
  char path[kTextCapacity];
  if (!ThisGeneration().savePath(state->savePath, path)) {
    SayWide(L"save path: " + state->savePath);
    Warn(state, "the plug-in cannot use this folder: it finds no usable save path (one longer "
                "than " + std::to_string(kTextCapacity - 1) + " bytes in " + CodePage() +
                ", or with characters that code page lacks), so an export here reads no "
                "settings and writes nothing");
    return false;
  }
  Say("save path: " + Quoted(path) + ", as the plug-in reads it");
  if (WideFromAnsi(path) != state->savePath) {
    Warn(state, "the save path has characters that " + CodePage() +
                    " lacks: the plug-in reads it as " + Quoted(path));
  }
  SplitSavePath(path, &state->names);
  const ExportNames& names = state->names;
  // The same call the plug-in made: it succeeds again exactly when the plug-in's did.
  if (names.outputDir[0] == '\0' || !SetCurrentDirectoryA(names.outputDir)) {
    Say("output folder: " + Quoted(names.outputDir) + ", cannot be entered");
    Warn(state, "the plug-in cannot use this folder: it cannot enter " + Quoted(names.outputDir) +
                    ", so an export reads the settings file and writes its log and outputs in "
                    "whatever folder the editor is in");
    return false;
  }
  state->folder = CurrentFolder();
  Say("output folder: " + Quoted(names.outputDir));
  Say("base name: " + Quoted(names.baseName) + " (the file name chosen in the save dialog, "
      "without its extension)");
  return true;
}

void ReportLookAlikes(CheckState* state) {
  std::vector<std::string> matches = state->scan.ignored;
  if (state->scan.found) matches.push_back(state->scan.name);
  for (const std::string& name : FindLookAlikes(matches)) {
    Warn(state, Quoted(name) + " looks like a settings file, but its name does not match " +
                    kSettingsPattern + ": neither plug-in reads it");
  }
}

}  // namespace

bool ReportFolder(CheckState* state) {
  if (!ReportSavePath(state)) return false;
  state->scan = ScanSettingsFile();
  LoadJobSettings(&state->settings);
  ReportLookAlikes(state);
  const SettingsScan& scan = state->scan;
  if (!scan.found) {
    Say(std::string("settings file: none matches ") + kSettingsPattern + " in " + state->folder);
    Warn(state, std::string("no settings file: nothing here matches ") + kSettingsPattern +
                    ", so an export into this folder starts nothing, writes nothing and still "
                    "reports success");
    return false;
  }
  if (!scan.opened) {
    Say("settings file: " + Quoted(scan.name) + " in " + state->folder + ", cannot be opened");
    Warn(state, "the settings file " + Quoted(scan.name) +
                    " cannot be opened: every slot is empty and no job runs");
    return false;
  }
  Say("settings file: " + Quoted(scan.name) + " in " + state->folder);
  for (const std::string& other : scan.ignored) {
    Warn(state, Quoted(other) + " also matches " + kSettingsPattern + " and is ignored: only " +
                    Quoted(scan.name) + " is read");
  }
  return true;
}
