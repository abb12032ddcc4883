#include "check/trial_programs.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "check/folders.h"
#include "check/shown.h"
#include "check/text.h"
#include "check/value_rules.h"

namespace {

// The folder part of a name, up to its last separator; "" without one.
std::string FolderPart(const std::string& name) {
  const char* last = nullptr;
  for (const char* p = name.c_str(); *p != '\0'; p = CharNextA(p)) {
    if (*p == '\\' || *p == '/') last = p;
  }
  return last == nullptr ? "" : name.substr(0, static_cast<size_t>(last - name.c_str()));
}

// Makes the folder and the ones it lies in, under root.
void MakeFolders(const std::wstring& root, const std::string& folder) {
  for (const char* p = folder.c_str();; p = CharNextA(p)) {
    if (*p == '\0' || *p == '\\' || *p == '/') {
      const std::string part = folder.substr(0, static_cast<size_t>(p - folder.c_str()));
      CreateDirectoryW((root + WideFromAnsi(part)).c_str(), nullptr);
      if (*p == '\0') return;
    }
  }
}

// The program a command line names first, found from the output folder.
std::string ProgramOf(const std::string& commandLine, const std::string& folder) {
  std::string name;
  if (!commandLine.empty() && commandLine[0] == '"') {
    const size_t close = commandLine.find('"', 1);
    name = commandLine.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  } else {
    name = commandLine.substr(0, commandLine.find_first_of(" \t"));
  }
  if (name.empty()) return "";
  if (name.find_first_of("\\/") == std::string::npos) {
    char system[MAX_PATH];
    char windows[MAX_PATH];
    GetSystemDirectoryA(system, MAX_PATH);
    GetWindowsDirectoryA(windows, MAX_PATH);
    const char* path = getenv("PATH");
    const std::string places = folder + ";" + system + ";" + windows + ";" + (path ? path : "");
    char found[MAX_PATH];
    const DWORD length = SearchPathA(places.c_str(), name.c_str(), ".exe", MAX_PATH, found, nullptr);
    return length > 0 && length < MAX_PATH ? std::string(found) : "";
  }
  const std::string path = IsAbsolutePath(name) ? name : folder + name;
  return IsFile(WideFromAnsi(path)) ? path : "";
}

}  // namespace

bool PlanTrialLine(const CheckState& state, int k, const std::wstring& scratch, TrialLine* line) {
  const JobFacts& facts = state.jobs[k];
  line->text = facts.command.text;
  line->output = facts.output;
  line->program = ProgramOf(line->text, state.folder);
  if (line->program.empty()) line->programNote = "the program is not where the line names it";
  if (LeavesFolder(facts.output)) {
    std::string copy = facts.output;
    const std::string extension = FindExtension(copy.data());
    const std::string redirected =
        "redirected-job" + std::to_string(k) + (LeavesFolder(extension) ? "" : extension);
    line->notes.push_back("its output " + Quoted(facts.output) +
                          " lies outside the folder, so this try writes " + Quoted(redirected) +
                          " in the scratch folder instead");
    JobSettings settings = state.settings;
    settings.slot[NamePrefixSlot(k)][0] = '\0';
    std::memcpy(settings.slot[NameSuffixSlot(k)], redirected.c_str(), redirected.size() + 1);
    CommandLine command;
    ThisGeneration().compose(k, settings, "", state.numbers, &command);
    line->text = command.text;
    line->output = redirected;
    return true;
  }
  const std::string folder = FolderPart(facts.output);
  if (!folder.empty() && !IsFolder(scratch + WideFromAnsi(folder)) &&
      IsFolder(WideFromAnsi(state.folder + folder))) {
    MakeFolders(scratch, folder);
    line->notes.push_back(Quoted(folder + "\\") + " exists in the output folder, so an empty one "
                          "is made in the scratch folder");
  }
  return true;
}

std::string PostProgramForTrial(const CheckState& state) {
  return ProgramOf(state.settings.slot[kPostCommandSlot], state.folder);
}
