#include "check/trial_programs.h"

#include <windows.h>

#include "check/ffmpeg_args.h"
#include "check/folders.h"
#include "check/job_output.h"
#include "check/program_lookup.h"
#include "check/scratch.h"
#include "check/shown.h"
#include "check/text.h"
#include "check/value_rules.h"
#include "common/text.h"

namespace {

// Makes the folder and the ones it lies in, under root; false, with Windows' reason, when it is
// not a folder afterwards (a file of that name is there, a file of the trial's own, say).
bool MakeFolders(const std::wstring& root, const std::string& folder, DWORD* error) {
  *error = 0;
  for (const char* p = folder.c_str();; p = CharNextA(p)) {
    if (*p == '\0' || *p == '\\' || *p == '/') {
      const std::string part = folder.substr(0, static_cast<size_t>(p - folder.c_str()));
      if (!CreateDirectoryW((root + WideFromAnsi(part)).c_str(), nullptr)) *error = GetLastError();
      if (*p == '\0') return IsFolder(root + WideFromAnsi(folder));
    }
  }
}

// Why the trial cannot run a program that only a network path may hold: the export may find it.
std::string OnShare(const ProgramLookup& lookup) {
  return Quoted(lookup.named) + " is on a network path, which the check does not look up, so "
         "the trial cannot say whether the export finds it there";
}

// Finds the program as the export's CreateProcessA does; false when the job is not to be tried.
bool FindProgram(const CheckState& state, TrialLine* line) {
  const ProgramLookup lookup = LookUpProgram(line->text, SurroundingsOf(state.folder));
  if (!lookup.found && lookup.networkSkipped) {
    line->refusal = OnShare(lookup);
    return false;
  }
  if (!lookup.found) {
    line->programNote = "no " + Quoted(lookup.named) + " in any place Windows looks in";
    return true;
  }
  if (!lookup.isFfmpeg) {
    line->refusal = "Windows starts " + lookup.fullPath + " for this line, not ffmpeg.exe; the "
                    "trial runs only ffmpeg";
    return false;
  }
  line->program = lookup.fullPath;
  if (lookup.dependsOnEditor) {
    line->notes.push_back("the export may find another ffmpeg.exe in the editor's own program "
                          "folder first; this try runs " + lookup.fullPath);
  }
  return true;
}

// What cmd runs for a post-command that starts cmd ("cmd /c ...") or a script, which Windows runs
// through cmd with the line as cmd's command ("cmd /s /c "<line>"").
CmdLookup WhatCmdRuns(const std::string& post, const ProgramLookup& program,
                      const LookupSurroundings& around) {
  if (!program.isScript) return LookUpCmdCommand(post, program, around);
  ProgramLookup cmd = program;
  cmd.fullPath = around.systemFolder + "cmd.exe";
  cmd.isScript = false;
  const std::string line = "cmd /s /c \"" + post + "\"";
  cmd.nameEnd = 3;
  return LookUpCmdCommand(line, cmd, around);
}

}  // namespace

bool PlanTrialLine(const CheckState& state, int k, const std::wstring& scratch,
                   const std::wstring& temporary, TrialLine* line) {
  const JobFacts& facts = state.jobs[k];
  line->text = facts.command.text;
  line->output = facts.output;
  if (!FindProgram(state, line)) return false;
  // A folder as the export finds it, from its output folder; shares are never asked.
  auto exists = [&](const std::string& folder) {
    return IsFolder(WideFromAnsi(FullNameIn(state.folder, folder)));
  };
  // A file as the export finds it, or a numbered series ("logo%03d.png") that holds one.
  auto find = [&](const std::string& name) {
    const std::string full = FullNameIn(state.folder, name);
    int64_t count = 0;
    uint64_t bytes = 0;
    const std::wstring wide = WideFromAnsi(full);
    return IsFile(wide) || SeriesFiles(wide, &count, &bytes) ? full : std::string();
  };
  const TrialPlan plan = PlanTrial(facts.command.text, ToAnsi(scratch), k, exists, find);
  if (!plan.tryable) {
    for (const Refusal& refusal : plan.refusals) {
      line->refusal += (line->refusal.empty() ? "" : "; ") + refusal.text;
    }
    if (line->refusal.empty()) line->refusal = "the check cannot tell where this line writes";
    return false;
  }
  // ffmpeg cannot write into a folder that the export's folder lacks, but the scratch folder
  // holds one of the trial's own, where it would.
  const std::string ownTemporary = ToAnsi(temporary) + "\\";
  for (const WrittenFile& file : plan.staying) {
    if (file.folder.empty() || exists(file.folder) ||
        _stricmp(FullNameIn(ToAnsi(scratch), file.folder).c_str(), ownTemporary.c_str()) != 0) {
      continue;
    }
    line->refusal = "the folder " + Quoted(file.folder) + " that the job's name needs is not in "
                    "the output folder, so the export cannot write there; the trial's programs "
                    "keep their temporary files in a folder of that name in the scratch folder";
    return false;
  }
  line->text = plan.line;
  // The template names the job's own output last, unless a quote in a name value splits the name
  // into other arguments: the output is then the first file of those that ffmpeg writes, if any.
  const FfmpegLine scanned = ScanFfmpegLine(facts.command.text);
  int own = static_cast<int>(scanned.args.size()) - 1;
  const NameArgs name =
      ArgsOfName(scanned, facts.command.text, state.settings, state.names.baseName, k);
  if (name.splitBy >= 0) {
    own = -1;
    line->output.clear();
    for (const WrittenFile& file : name.files) {
      if (file.kind != WrittenName::File && file.kind != WrittenName::Series) continue;
      own = file.arg;
      line->output = file.path;
      break;
    }
  }
  const size_t scratchLength = ToAnsi(scratch).size();
  for (const Redirect& redirect : plan.redirects) {
    const std::string name = redirect.to.substr(scratchLength);
    std::string note = (redirect.arg == own ? std::string("its output")
                                            : "argument " + std::to_string(redirect.arg)) +
                       " " + Quoted(redirect.from) + " lies outside the folder, so this try writes " +
                       Quoted(name) + " in the scratch folder instead";
    if (redirect.folder == TargetFolder::Missing) {
      note += ", in a folder that is missing there as it is for the export";
    }
    line->notes.push_back(note);
    if (redirect.arg == own) line->output = name;
  }
  for (const InputPass& input : plan.inputs) {
    line->notes.push_back("argument " + std::to_string(input.arg) + " reads " +
                          Quoted(input.from) + " from the output folder, so this try names it " +
                          Quoted(input.to));
  }
  for (const std::string& folder : plan.folders) {
    const std::string shown = Quoted(EndsWithSeparator(folder.c_str()) ? folder : folder + "\\");
    DWORD error = 0;
    if (!MakeFolders(scratch, folder, &error)) {
      line->refusal = "the trial cannot make the folder " + shown + " in the scratch folder";
      line->refusalError = error;
      return false;
    }
    line->notes.push_back(shown + " exists in the output folder, so an empty one is made in the "
                          "scratch folder");
  }
  return true;
}

PostLine PlanPostLine(const CheckState& state, const std::wstring& scratch) {
  PostLine line;
  const std::string post = state.settings.slot[kPostCommandSlot];
  const LookupSurroundings exported = SurroundingsOf(state.folder);
  const ProgramLookup program = LookUpProgram(post, exported);
  if (!program.found && program.networkSkipped) line.unreachable = OnShare(program);
  if (!program.found) return line;
  line.program = program.fullPath;
  LookupSurroundings tried = SurroundingsOf(ToAnsi(scratch));
  tried.path = state.folder + (tried.path.empty() ? "" : ";" + tried.path);
  const CmdLookup there = WhatCmdRuns(post, program, exported);
  if (!there.isCmd || !there.hasCommand || there.builtIn || there.program.empty()) return line;
  const CmdLookup here = WhatCmdRuns(post, program, tried);
  // The output folder, first on the trial's PATH, is on a share that the lookup from the scratch
  // folder does not ask; cmd will look there as it does in an export.
  if (here.fullPath.empty() && here.networkSkipped) return line;
  if (_stricmp(there.fullPath.c_str(), here.fullPath.c_str()) == 0) return line;
  auto found = [](const std::string& path) { return path.empty() ? "no such file" : path; };
  line.unreachable = "cmd looks for " + Quoted(there.program) +
                     " from its current folder, which in an export is the output folder, where "
                     "it finds " + found(there.fullPath) +
                     "; the trial runs the post-command as it stands in its scratch folder, "
                     "where cmd would find " + found(here.fullPath) +
                     ", so it cannot run it as the export does";
  return line;
}
