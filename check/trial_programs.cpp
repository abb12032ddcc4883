#include "check/trial_programs.h"

#include <windows.h>

#include <cstring>

#include "check/folders.h"
#include "check/program_lookup.h"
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

}  // namespace

bool PlanTrialLine(const CheckState& state, int k, const std::wstring& scratch, TrialLine* line) {
  const JobFacts& facts = state.jobs[k];
  line->text = facts.command.text;
  line->output = facts.output;
  const ProgramLookup lookup = LookUpProgram(line->text, SurroundingsOf(state.folder));
  if (!lookup.found) {
    line->programNote = lookup.networkSkipped
                            ? Quoted(lookup.named) + " is on a network path, which the check "
                              "does not look up (the export will)"
                            : "no " + Quoted(lookup.named) + " in any place Windows looks in";
  } else if (!lookup.isFfmpeg) {
    line->refusal = "Windows starts " + lookup.fullPath + " for this line, not ffmpeg.exe; the "
                    "trial runs only ffmpeg";
    return false;
  } else {
    line->program = lookup.fullPath;
    if (lookup.dependsOnEditor) {
      line->notes.push_back("the export may find another ffmpeg.exe in the editor's own program "
                            "folder first; this try runs " + lookup.fullPath);
    }
  }
  if (LeavesFolder(facts.output)) {
    std::string copy = facts.output;
    const std::string extension = FindExtension(copy.data());
    const std::string redirected =
        "redirected-job" + std::to_string(k) + (LeavesFolder(extension) ? "" : extension);
    line->notes.push_back("its output " + Quoted(facts.output) +
                          " lies outside the folder, so this try writes " + Quoted(redirected) +
                          " in the scratch folder instead");
    // Where the export would find no folder, the redirected name finds none either, so that
    // ffmpeg fails as it would in the export.
    const std::string real = FullNameIn(state.folder, facts.output);
    const std::string target =
        IsNetworkPath(real) || IsFolder(WideFromAnsi(FolderOfPath(real))) ? redirected
                                                                           : "no-such-folder\\" + redirected;
    JobSettings settings = state.settings;
    settings.slot[NamePrefixSlot(k)][0] = '\0';
    std::memcpy(settings.slot[NameSuffixSlot(k)], target.c_str(), target.size() + 1);
    CommandLine command;
    ThisGeneration().compose(k, settings, "", state.numbers, &command);
    line->text = command.text;
    line->output = target;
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
  const ProgramLookup lookup =
      LookUpProgram(state.settings.slot[kPostCommandSlot], SurroundingsOf(state.folder));
  return lookup.found ? lookup.fullPath : "";
}
