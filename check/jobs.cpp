// The jobs section: which jobs run for the request and why the others do not, the sub-folder, the
// post-command, the command lines as the plug-in logs them, and whether the encoder is there.
#include <windows.h>

#include <cstdio>

#include "engine/jobs.h"
#include "hostsim/preview_engine.h"
#include "hostsim/preview_report.h"
#include "hostsim/preview_text.h"

namespace {

// Joined straight onto encoderDir in CheckEncoder, so a filled slot has to bring its own final
// separator.
constexpr const char* kEncoderName = "ffmpeg.exe";

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// The three parts are joined with nothing between them: prefix "out\", base name "clip" and suffix
// ".mp4" give "out\clip.mp4". A separator or dot has to come from the settings themselves.
std::string OutputName(const PreviewState& state, int k) {
  const JobSettings& s = state.settings;
  return std::string(s.slot[NamePrefixSlot(k)]) + state.names.baseName + s.slot[NameSuffixSlot(k)];
}

void ReportRequest(const PreviewState& state, const Timeline& t) {
  std::string flags = "flags " + Hex(t.flags);
  // Jobs are chosen by state.flagBits, not by the request's flags, so both values are shown when
  // they differ; otherwise the job list could seem to contradict the request.
  if (state.flagBits != t.flags) flags += " (the plug-in tests " + Hex(state.flagBits) + ")";
  Say("");
  Say("request: " + flags + ", " + std::to_string(t.width) + "x" + std::to_string(t.height) +
      " at " + std::to_string(t.rateNum) + "/" + std::to_string(t.rateDen) + ", " +
      std::to_string(t.frames) + " frames, " + std::to_string(t.audioRate) + " Hz, " +
      std::to_string(t.channels) + " channels, " + std::to_string(t.samples) + " sample frames");
}

// Tests the suffix and the flag bit anew instead of asking JobEligible for its reason. A further
// condition in JobEligible needs its own text here, or the report's "does not run: " ends in
// nothing. Both reasons can hold at once and are then joined.
std::string WhyNot(const PreviewState& state, int k) {
  std::string why;
  if (state.settings.slot[NameSuffixSlot(k)][0] == '\0') {
    why = "its nameSuffix (line " + std::to_string(NameSuffixSlot(k) + 1) + ") is empty";
  }
  const bool audio = KindOfJob(k) == JobKind::Audio;
  if ((state.flagBits & (audio ? kAudioWantedBit : kVideoWantedBit)) == 0) {
    if (!why.empty()) why += ", and ";
    why += audio ? "the flags do not ask for audio (bit 1)" : "the flags do not ask for video (bit 0)";
  }
  return why;
}

// The jobs that start, in order; the last one is where the export is abandoned, if it is.
struct JobPlan {
  // Only the first count entries are set; the rest hold no meaningful value.
  int started[kJobCount];
  int count = 0;
  // -1 means no abandonment, since 0 is a job number.
  int abandonedAt = -1;
};

// Prints one verdict per job and builds the plan the later sections follow. Suppose jobs 0 and 1
// are both eligible and job 0 has no usable stream size: started holds just 0, abandonedAt is 0,
// and job 1 is reported as not reached.
JobPlan ReportJobList(const PreviewState& state) {
  const PreviewEngine& engine = ThisEngine();
  JobPlan plan;
  Say("jobs:");
  for (int k = 0; k < kJobCount; ++k) {
    const std::string job = "  " + JobName(k) + ": ";
    // Tested before the abandonment, so an ineligible job gives its own reason even after the
    // export has been given up.
    if (!JobEligible(k, state.settings, state.flagBits)) {
      Say(job + "does not run: " + WhyNot(state, k));
    } else if (plan.abandonedAt >= 0) {
      Say(job + "is not reached: the export is abandoned at job " +
          std::to_string(plan.abandonedAt));
    } else {
      // Recorded before the stream size is tested: a job that abandons the export has still
      // started, and its command line belongs in the log section.
      plan.started[plan.count++] = k;
      Say(job + "runs, output " + Quoted(OutputName(state, k).c_str()));
      if (!engine.streamUsable(k, state.request)) {
        plan.abandonedAt = k;
        Say(std::string("    but the request gives no usable ") +
            (KindOfJob(k) == JobKind::Audio ? "sample" : "frame") +
            " size: the plug-in abandons the export when this job starts streaming");
      }
    }
  }
  return plan;
}

void ReportSubfolderAndPost(const PreviewState& state, const JobPlan& plan) {
  const JobSettings& s = state.settings;
  const std::string base = state.names.baseName;
  if (s.slot[kSubfolderFlagSlot][0] == '\0') {
    Say("sub-folder: none (subfolderFlag is empty)");
  } else if (base.empty()) {
    Say("sub-folder: subfolderFlag is set, but the base name is empty: nothing is made");
  } else {
    // A bare base name is looked up from the process's current folder while the messages name
    // state.folder, so the two must be the same folder by now.
    const DWORD attributes = GetFileAttributesA(base.c_str());
    std::string what = "would be made in " + state.folder + " before the jobs";
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      what = attributes & FILE_ATTRIBUTE_DIRECTORY ? "exists already in " + state.folder
                                                   : "cannot be made: a file of that name exists";
    }
    Say("sub-folder: \"" + base + "\" " + what +
        " (subfolderFlag is set; outputs go there only through a namePrefix like \"" + base +
        "\\\")");
  }
  const char* post = s.slot[kPostCommandSlot];
  if (post[0] == '\0') {
    Say("post-command: none (postCommand is empty)");
  } else if (plan.abandonedAt >= 0) {
    Say("post-command: does not run, the export is abandoned first: " + Quoted(post));
  } else {
    Say("post-command: runs after the jobs, unless one fails or the export is cancelled: " +
        Quoted(post));
  }
}

void ReportCommandLines(const PreviewState& state, const JobPlan& plan) {
  const PreviewEngine& engine = ThisEngine();
  Say("");
  if (plan.count == 0) {
    Say("command lines: none, no job runs and nothing is logged");
    return;
  }
  Say(std::string("command lines, as the plug-in logs them in ") + state.folder +
      engine.logName + ":");
  CommandLine command;
  for (int i = 0; i < plan.count; ++i) {
    const int k = plan.started[i];
    // One CommandLine serves each job and the abort line, so its text is printed before the next
    // call fills it again.
    engine.compose(k, state.settings, state.names.baseName, state.request, &command);
    Say("job " + std::to_string(k) + ": " + command.text);
  }
  // The abandoned job is the last one started, so this line follows that job's command line.
  if (plan.abandonedAt >= 0) {
    ComposeAbortLine(plan.abandonedAt, state.names.baseName, &command);
    Say(std::string("then: ") + command.text);
  }
}

void CheckEncoder(PreviewState* state) {
  const char* encoderDir = state->settings.slot[kEncoderDirSlot];
  if (encoderDir[0] == '\0') {
    char found[MAX_PATH];
    const DWORD length = SearchPathA(nullptr, kEncoderName, nullptr, MAX_PATH, found, nullptr);
    // SearchPathA returns 0 when nothing is found and the needed size when the buffer is too
    // small; only a length below MAX_PATH means that found holds a path.
    if (length > 0 && length < MAX_PATH) {
      Say(std::string("encoder: encoderDir is empty; Windows looks ffmpeg.exe up, and finds ") +
          found + " here (the host's own program folder comes first)");
    } else {
      Say("encoder: encoderDir is empty and ffmpeg.exe is not found on the PATH");
      Warn(state, "encoderDir is empty and ffmpeg.exe is not found on the PATH: no job can start");
    }
    return;
  }
  const std::string program = std::string(encoderDir) + kEncoderName;
  const DWORD attributes = GetFileAttributesA(program.c_str());
  // A folder that happens to be called ffmpeg.exe counts as a missing encoder.
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    Say("encoder: " + Quoted(program.c_str()) + " exists");
    return;
  }
  Say("encoder: " + Quoted(program.c_str()) + " does not exist");
  Warn(state, "the encoder " + Quoted(program.c_str()) +
                  " does not exist where encoderDir points: no job can start");
}

}  // namespace

// The job list comes first because its plan decides what the post-command and command-line
// sections say. The encoder is looked for only when at least one job starts, so a request that
// starts none brings no encoder warning.
void ReportJobs(PreviewState* state, const Timeline& timeline) {
  ReportRequest(*state, timeline);
  const JobPlan plan = ReportJobList(*state);
  ReportSubfolderAndPost(*state, plan);
  ReportCommandLines(*state, plan);
  if (plan.count > 0) CheckEncoder(state);
}
