// The jobs section: which jobs run for the request and why the others do not, the sub-folder, the
// post-command, the command lines as the plug-in logs them, and whether the programs are there.
#include <windows.h>

#include <bit>
#include <cstdio>

#include "check/console.h"
#include "check/folders.h"
#include "check/programs.h"
#include "check/report.h"
#include "check/shown.h"
#include "engine/jobs.h"
#include "engine/templates.h"

namespace {

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

std::string OutputName(const CheckState& state, int k) {
  const JobSettings& s = state.settings;
  return std::string(s.slot[NamePrefixSlot(k)]) + state.names.baseName + s.slot[NameSuffixSlot(k)];
}

void ReportRequest(const CheckState& state) {
  const Timeline& n = state.numbers;
  std::string flags = "flags " + Hex(n.flags);
  if (state.flagBits != n.flags) flags += " (the plug-in tests " + Hex(state.flagBits) + ")";
  Say("");
  Say("request: " + flags + ", " + std::to_string(n.width) + "x" + std::to_string(n.height) +
      " at " + std::to_string(n.rateNum) + "/" + std::to_string(n.rateDen) + " frames a second, " +
      std::to_string(n.audioRate) + " Hz, " + std::to_string(n.channels) + " channels");
}

std::string WhyNot(const CheckState& state, int k) {
  std::string why;
  if (state.settings.slot[NameSuffixSlot(k)][0] == '\0') {
    why = "its nameSuffix (line " + std::to_string(NameSuffixSlot(k) + 1) + ") is empty";
  }
  const bool audio = KindOfJob(k) == JobKind::Audio;
  const uint32_t wanted = audio ? kAudioWantedBit : kVideoWantedBit;
  if ((state.flagBits & wanted) == 0) {
    if (!why.empty()) why += ", and ";
    why += std::string(audio ? "the export has no audio" : "the export has no video") +
           " (flags bit " + std::to_string(std::countr_zero(wanted)) + ")";
  }
  return why;
}

void ReportJobList(CheckState* state) {
  const GenerationView& view = ThisGeneration();
  JobPlan& plan = state->plan;
  Say("jobs:");
  for (int k = 0; k < kJobCount; ++k) {
    const std::string job = "  " + JobName(k) + ": ";
    if (!JobEligible(k, state->settings, state->flagBits)) {
      Say(job + "does not run: " + WhyNot(*state, k));
    } else if (plan.abandonedAt >= 0) {
      Say(job + "is not reached: the export is abandoned at job " +
          std::to_string(plan.abandonedAt));
    } else {
      plan.started[plan.count++] = k;
      Say(job + "runs, output " + Quoted(OutputName(*state, k)));
      if (!view.streamUsable(k, state->numbers)) {
        plan.abandonedAt = k;
        Say(std::string("    but the request gives no usable ") +
            (KindOfJob(k) == JobKind::Audio ? "sample" : "frame") +
            " size: the plug-in abandons the export when this job starts streaming");
      }
    }
  }
}

void ReportSubfolderAndPost(const CheckState& state) {
  const JobSettings& s = state.settings;
  const std::string base = state.names.baseName;
  if (s.slot[kSubfolderFlagSlot][0] == '\0') {
    Say("sub-folder: none (subfolderFlag is empty)");
  } else if (base.empty()) {
    Say("sub-folder: subfolderFlag is set, but the base name is empty: nothing is made");
  } else {
    const DWORD attributes = GetFileAttributesA(base.c_str());
    std::string what = "would be made in " + state.folder + " before the jobs";
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      what = attributes & FILE_ATTRIBUTE_DIRECTORY ? "exists already in " + state.folder
                                                   : "cannot be made: a file of that name exists";
    }
    Say("sub-folder: " + Quoted(base) + " " + what +
        " (subfolderFlag is set; outputs go there only through a name like \"\\name.mp4\" or \"" +
        base + "\\\")");
  }
  const char* post = s.slot[kPostCommandSlot];
  if (post[0] == '\0') {
    Say("post-command: none (postCommand is empty)");
  } else if (state.plan.abandonedAt >= 0) {
    Say("post-command: does not run, the export is abandoned first: " + Quoted(post));
  } else {
    Say("post-command: runs in the output folder after the jobs, unless one fails or the export "
        "is cancelled: " + Quoted(post));
  }
}

void ReportCommandLines(const CheckState& state) {
  const GenerationView& view = ThisGeneration();
  const JobPlan& plan = state.plan;
  Say("");
  if (plan.count == 0) {
    Say("command lines: none, no job runs and nothing is logged");
    return;
  }
  Say(std::string("command lines, as the plug-in logs them in ") + state.folder + view.logName +
      ":");
  CommandLine command;
  for (int i = 0; i < plan.count; ++i) {
    const int k = plan.started[i];
    view.compose(k, state.settings, state.names.baseName, state.numbers, &command);
    Say("job " + std::to_string(k) + ": " + command.text);
  }
  if (plan.abandonedAt >= 0) {
    ComposeAbortLine(plan.abandonedAt, state.names.baseName, &command);
    Say(std::string("then: ") + command.text);
  }
}

// What the export's result will tell the editor.
void ReportResult(const CheckState& state) {
  const JobPlan& plan = state.plan;
  if (plan.count == 0) {
    Say("result: 1 (completed), though nothing is exported");
  } else if (plan.abandonedAt >= 0) {
    Say("result: 0 (aborted) at job " + std::to_string(plan.abandonedAt));
  } else {
    Say(std::string("result: 1 (completed) when every job's ffmpeg starts and takes its whole "
                    "stream; otherwise 0 (aborted) at the first that does not, named by the "
                    "log's last line, <ABORT in N> ") +
        state.names.baseName + " (--try shows why)");
  }
}

void CheckEncoder(CheckState* state) {
  const char* encoderDir = state->settings.slot[kEncoderDirSlot];
  if (encoderDir[0] == '\0') {
    char found[MAX_PATH];
    const DWORD length = SearchPathA(nullptr, kEncoderProgram, nullptr, MAX_PATH, found, nullptr);
    if (length > 0 && length < MAX_PATH) {
      Say(std::string("encoder: encoderDir is empty; Windows looks ffmpeg.exe up, and finds ") +
          found + " here (the editor's own program folder comes first)");
    } else {
      Say("encoder: encoderDir is empty and ffmpeg.exe is not found on the PATH");
      Warn(state, "encoderDir is empty and ffmpeg.exe is not found on the PATH: no job can start");
    }
    return;
  }
  const std::string program = std::string(encoderDir) + kEncoderProgram;
  if (IsFile(WideFromAnsi(program))) {
    Say("encoder: " + Quoted(program) + " exists");
    return;
  }
  Say("encoder: " + Quoted(program) + " does not exist");
  Warn(state, "the encoder " + Quoted(program) +
                  " does not exist where encoderDir points: no job can start");
}

void CheckPostCommand(CheckState* state) {
  const std::string post = state->settings.slot[kPostCommandSlot];
  if (post.empty() || state->plan.abandonedAt >= 0) return;
  const std::string outcome =
      ": the export still reports success, but the post-command does nothing";
  const FoundProgram program = FindStartedProgram(post);
  if (program.path.empty()) {
    Say("post-command program: " + Quoted(program.word) + " is not found");
    Warn(state, "the post-command's program " + Quoted(program.word) + " is not found" + outcome);
    return;
  }
  Say("post-command program: " + Quoted(program.word) + " is " + program.path);
  const std::string command = CmdCommandOf(post);
  const std::string word = CmdWordOf(command);
  if (word.empty() || IsCmdBuiltIn(word)) return;
  const std::string script = FindCmdProgram(word);
  if (script.empty()) {
    Say("post-command: cmd runs " + Quoted(word) + ", which is not found");
    Warn(state, "the post-command runs " + Quoted(word) + " through cmd, and it is not found" +
                    outcome);
    return;
  }
  Say("post-command: cmd runs " + Quoted(word) + ", which is " + script);
}

}  // namespace

void ReportJobs(CheckState* state) {
  ReportRequest(*state);
  ReportJobList(state);
  ReportSubfolderAndPost(*state);
  ReportCommandLines(*state);
  ReportResult(*state);
  if (state->plan.count > 0) CheckEncoder(state);
  CheckPostCommand(state);
}
