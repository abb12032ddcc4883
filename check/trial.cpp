#include "check/trial.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "check/console.h"
#include "check/ffmpeg_messages.h"
#include "check/folders.h"
#include "check/scratch.h"
#include "check/shown.h"
#include "check/value_rules.h"
#include "engine/encoder.h"
#include "engine/pumps.h"
#include "timeline/stream.h"

namespace {

// An encoder has this long to end once its input has ended, and a post-command to end at all;
// then the check stops it. A trial is short, so only a hung program takes this long.
constexpr DWORD kTrialEndWaitMs = 300000;

constexpr const char* kPostOutputName = "post-command-output.txt";

struct JobOutcome {
  bool started = false;
  DWORD startError = 0;  // Windows' reason when it did not start
  int64_t offered = 0;
  int64_t taken = 0;
  bool ended = false;  // by itself, not stopped by the check
  DWORD exitCode = 0;
};

std::wstring MessagesName(int k) { return L"ffmpeg-messages-job" + std::to_wstring(k) + L".txt"; }

// The folder part of a relative name, up to its last separator; "" without one.
std::string FolderPart(const std::string& name) {
  const char* last = nullptr;
  for (const char* p = name.c_str(); *p != '\0'; p = CharNextA(p)) {
    if (*p == '\\' || *p == '/') last = p;
  }
  return last == nullptr ? "" : name.substr(0, static_cast<size_t>(last - name.c_str()));
}

// Makes the folder and the ones it lies in, relative to the current folder.
void MakeFolders(const std::string& folder) {
  for (const char* p = folder.c_str();; p = CharNextA(p)) {
    if (*p == '\0' || *p == '\\' || *p == '/') {
      CreateDirectoryA(folder.substr(0, static_cast<size_t>(p - folder.c_str())).c_str(), nullptr);
      if (*p == '\0') return;
    }
  }
}

// Writes every block of job k's stream, as the plug-in's pump does, while the encoder runs.
void Stream(int k, const Timeline& n, HANDLE input, HANDLE process, JobOutcome* outcome) {
  const GenerationView& view = ThisGeneration();
  const Timeline t = view.served(n);
  const EncoderProcess encoder{process, input};
  auto write = [&](const void* block, int32_t bytes) {
    if (!EncoderRunning(encoder)) return false;
    DWORD written = 0;
    WriteFile(input, block, static_cast<DWORD>(bytes), &written, nullptr);
    outcome->taken += written;
    return static_cast<int64_t>(written) == bytes;
  };
  if (KindOfJob(k) == JobKind::Audio) {
    const int32_t sampleBytes = view.sampleBytes(n);
    const int32_t chunk = SampleFramesPerChunk(sampleBytes);
    outcome->offered = int64_t{n.samples} * sampleBytes;
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[kAudioChunkBytes]);
    if (block == nullptr) return;
    for (int32_t position = 0; position < n.samples;) {
      const int32_t count = n.samples - position <= chunk ? n.samples - position : chunk;
      RenderSamples(t, position, count, block.get());
      if (!write(block.get(), count * sampleBytes)) return;
      position += count;
    }
    return;
  }
  VideoStream stream;
  view.videoStream(n, &stream);
  outcome->offered = int64_t{n.frames} * stream.frameBytes;
  const int64_t served = ServedFrameBytes(t);
  std::unique_ptr<uint8_t[]> frame(new (std::nothrow) uint8_t[served > 0 ? served : 1]);
  if (frame == nullptr) return;
  for (int32_t f = 0; f < n.frames; ++f) {
    RenderServedFrame(t, f, frame.get());
    view.transformFrame(frame.get(), stream);
    if (!write(frame.get(), stream.frameBytes)) return;
  }
}

// Waits for a started program to end, and stops it when it does not within the time-out.
void AwaitEnd(HANDLE process, JobOutcome* outcome) {
  outcome->ended = WaitForSingleObject(process, kTrialEndWaitMs) == WAIT_OBJECT_0;
  if (!outcome->ended) {
    TerminateProcess(process, 1);
    WaitForSingleObject(process, kTrialEndWaitMs);
  }
  GetExitCodeProcess(process, &outcome->exitCode);
}

JobOutcome RunEncoder(int k, char* commandLine, const Timeline& n) {
  JobOutcome outcome;
  LaunchRecords records;
  BuildLaunchRecords(&records);
  HANDLE messages = CreateFileW(MessagesName(k).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                &records.security, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (messages == INVALID_HANDLE_VALUE) {
    outcome.startError = GetLastError();
    return outcome;
  }
  if (!CreatePipe(&readEnd, &writeEnd, &records.security, 0)) {
    outcome.startError = GetLastError();
    CloseAndReset(&messages);
    return outcome;
  }
  SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
  // As the plug-in starts it, but with its messages kept in a file (no pipe to fill up).
  records.startup.hStdInput = readEnd;
  records.startup.hStdError = messages;
  PROCESS_INFORMATION info;
  std::memset(&info, 0, sizeof info);
  outcome.started = CreateProcessA(nullptr, commandLine, nullptr, nullptr, TRUE, 0, nullptr,
                                   nullptr, &records.startup, &info) != FALSE;
  if (!outcome.started) outcome.startError = GetLastError();
  CloseAndReset(&readEnd);
  CloseAndReset(&messages);
  if (!outcome.started) {
    CloseAndReset(&writeEnd);
    return outcome;
  }
  CloseAndReset(&info.hThread);
  Stream(k, n, writeEnd, info.hProcess, &outcome);
  CloseAndReset(&writeEnd);
  AwaitEnd(info.hProcess, &outcome);
  CloseAndReset(&info.hProcess);
  return outcome;
}

// Windows' own words for an error code, in the ANSI code page.
std::string SystemMessage(DWORD error) {
  char text[512];
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, error, 0, text, sizeof text, nullptr);
  std::string message(text, length);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  return (message.empty() ? "error" : message) + " (error " + std::to_string(error) + ")";
}

void SayIndented(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) SayUtf8("    " + line);
}

// How a tried job fares: accepted when ffmpeg took the whole stream, ended with exit code 0 and
// wrote its output; a failure either stops the export (the plug-in sees ffmpeg end early) or goes
// unnoticed by the plug-in (it reads no exit code).
enum class Verdict { Accepted, FailsExport, FailsUnnoticed };

Verdict TryJob(int k, const CheckState& state) {
  const GenerationView& view = ThisGeneration();
  JobSettings settings = state.settings;
  std::string baseName = state.names.baseName;
  std::string output = std::string(settings.slot[NamePrefixSlot(k)]) + baseName +
                       settings.slot[NameSuffixSlot(k)];
  Say("");
  if (LeavesFolder(output)) {
    std::string copy = output;
    const std::string extension = FindExtension(copy.data());
    const std::string redirected = "redirected-job" + std::to_string(k) +
                                   (LeavesFolder(extension) ? "" : extension);
    Say(JobName(k) + ": its output " + Quoted(output) + " lies outside the folder, so this try "
        "writes " + Quoted(redirected) + " in the scratch folder instead");
    settings.slot[NamePrefixSlot(k)][0] = '\0';
    std::memcpy(settings.slot[NameSuffixSlot(k)], redirected.c_str(), redirected.size() + 1);
    baseName.clear();
    output = redirected;
  } else {
    const std::string folder = FolderPart(output);
    if (!folder.empty() && !IsFolder(WideFromAnsi(folder)) &&
        IsFolder(WideFromAnsi(state.folder + folder))) {
      MakeFolders(folder);
      Say(JobName(k) + ": " + Quoted(folder + "\\") + " exists in the output folder, so an empty "
          "one is made in the scratch folder");
    }
  }
  CommandLine command;
  view.compose(k, settings, baseName.c_str(), state.numbers, &command);
  Say(JobName(k) + ": " + command.text);
  const JobOutcome outcome = RunEncoder(k, command.text, state.numbers);
  const std::string aborts = "; in an export the plug-in stops at this job with result 0, the log "
                             "ends with \"<ABORT in " + std::to_string(k) + "> " +
                             state.names.baseName + "\", and no later job nor the post-command runs";
  if (!outcome.started) {
    Say("  rejected: Windows could not start the program: " + SystemMessage(outcome.startError) +
        aborts);
    return Verdict::FailsExport;
  }
  const FfmpegMessages messages = ReadFfmpegMessages(MessagesName(k));
  const std::string took = std::to_string(outcome.taken) + " of " + std::to_string(outcome.offered) +
                           " bytes";
  if (!outcome.ended) {
    Say("  rejected: ffmpeg did not end within " + std::to_string(kTrialEndWaitMs / 1000) +
        " s after its input ended and was stopped; it took " + took + "; in an export the "
        "plug-in waits for it until you cancel");
    SayIndented(messages.ownLines);
    return Verdict::FailsExport;
  }
  if (outcome.taken < outcome.offered) {
    Say("  rejected: ffmpeg ended with exit code " + std::to_string(outcome.exitCode) +
        " after taking " + took + aborts);
    Say("  ffmpeg says:");
    SayIndented(messages.ownLines);
    return Verdict::FailsExport;
  }
  const std::string unnoticed = "; in an export the plug-in does not notice: it goes on and ends "
                                "with result 1 all the same";
  if (outcome.exitCode != 0) {
    Say("  rejected: ffmpeg took all " + std::to_string(outcome.offered) +
        " bytes but ended with exit code " + std::to_string(outcome.exitCode) + unnoticed);
    Say("  ffmpeg says:");
    SayIndented(messages.ownLines);
    return Verdict::FailsUnnoticed;
  }
  uint64_t bytes = 0;
  if (!FileBytes(WideFromAnsi(output), &bytes)) {
    Say("  rejected: ffmpeg took all " + std::to_string(outcome.offered) + " bytes and ended with "
        "exit code 0, but wrote no " + Quoted(output) + unnoticed);
    return Verdict::FailsUnnoticed;
  }
  Say("  accepted: ffmpeg took all " + std::to_string(outcome.offered) + " bytes and ended with "
      "exit code 0; " + Quoted(output) + " has " + std::to_string(bytes) + " bytes:");
  SayIndented(messages.outputStreams);
  return Verdict::Accepted;
}

// Runs the post-command in the scratch folder with its output in a file, and shows that output.
bool TryPostCommand(const CheckState& state) {
  char command[kTextCapacity];
  std::memcpy(command, state.settings.slot[kPostCommandSlot], kTextCapacity);
  Say("");
  Say(std::string("post-command, in the scratch folder: ") + command);
  LaunchRecords records;
  BuildLaunchRecords(&records);
  HANDLE output = CreateFileA(kPostOutputName, GENERIC_WRITE, FILE_SHARE_READ, &records.security,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (output == INVALID_HANDLE_VALUE) return false;
  records.startup.hStdOutput = output;
  records.startup.hStdError = output;
  PROCESS_INFORMATION info;
  std::memset(&info, 0, sizeof info);
  const bool started = CreateProcessA(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &records.startup, &info) != FALSE;
  CloseAndReset(&output);
  if (!started) {
    Say("  it could not be started: in an export it does nothing, and the export still reports "
        "success");
    return false;
  }
  CloseAndReset(&info.hThread);
  JobOutcome outcome;
  AwaitEnd(info.hProcess, &outcome);
  CloseAndReset(&info.hProcess);
  const std::vector<std::string> lines = ReadLines(WideFromAnsi(kPostOutputName));
  Say("  it ended with exit code " + std::to_string(outcome.exitCode) +
      (outcome.ended ? "" : " (stopped by the check)") +
      (lines.empty() ? " and wrote nothing" : "; what it wrote:"));
  for (const std::string& line : lines) Say("    " + line);
  return outcome.ended && outcome.exitCode == 0;
}

void SayScratchListing(const std::wstring& scratch) {
  Say("");
  SayWide(L"the scratch folder holds:");
  for (const ScratchEntry& entry : ListScratchFolder(scratch)) {
    SayWide(L"  " + entry.name +
            (entry.isFolder ? L"\\" : L"  " + std::to_wstring(entry.bytes) + L" bytes"));
  }
}

}  // namespace

bool RunTrial(const CheckOptions& options, const CheckState& state, bool* couldRun) {
  *couldRun = true;
  Say("");
  if (state.plan.count == 0) {
    Say("try: no job runs, so there is nothing to try");
    return true;
  }
  std::wstring scratch;
  if (!MakeScratchFolder(&scratch)) {
    Say("try: no scratch folder can be made in the temporary folder");
    *couldRun = false;
    return false;
  }
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", options.seconds);
  Say(std::string("try: each job that runs, on ") + seconds + " s of test pattern and tone (" +
      std::to_string(state.numbers.frames) + " frames, " + std::to_string(state.numbers.samples) +
      " sample frames), one after another, in the scratch folder");
  SayWide(L"  " + scratch);
  wchar_t previous[MAX_PATH + 1];
  const DWORD previousLength = GetCurrentDirectoryW(MAX_PATH + 1, previous);
  SetCurrentDirectoryW(scratch.c_str());

  const JobSettings& s = state.settings;
  if (s.slot[kSubfolderFlagSlot][0] != '\0' && state.names.baseName[0] != '\0') {
    CreateDirectoryA(state.names.baseName, nullptr);
  }
  int stopsAt = -1;  // the job the export would stop at
  bool good = true;
  for (int i = 0; i < state.plan.count; ++i) {
    const int k = state.plan.started[i];
    Verdict verdict = Verdict::FailsExport;
    if (k == state.plan.abandonedAt) {
      Say("");
      Say(JobName(k) + ": not tried, the plug-in gives up at its first block");
    } else {
      verdict = TryJob(k, state);
    }
    good = good && verdict == Verdict::Accepted;
    if (verdict == Verdict::FailsExport && stopsAt < 0) stopsAt = k;
  }

  if (s.slot[kPostCommandSlot][0] != '\0') {
    if (!options.post) {
      Say("");
      Say("post-command: not run; --post runs it in the scratch folder once every job is "
          "accepted");
    } else if (!good) {
      Say("");
      Say("post-command: not run, since a job was not accepted");
    } else {
      good = TryPostCommand(state) && good;
    }
  }
  SayScratchListing(scratch);
  if (previousLength > 0 && previousLength <= MAX_PATH) SetCurrentDirectoryW(previous);
  if (options.keep) {
    SayWide(L"scratch folder kept: " + scratch);
  } else {
    RemoveScratchFolder(scratch);
    Say("scratch folder removed");
  }
  if (good) {
    Say("try: every job accepted, so an export with these numbers should end with result 1 "
        "(completed)");
  } else if (stopsAt >= 0) {
    Say("try: not every job was accepted: an export ends with result 0 (aborted) at job " +
        std::to_string(stopsAt) + ", and its log with \"<ABORT in " + std::to_string(stopsAt) +
        "> " + state.names.baseName + "\"");
  } else {
    Say("try: not everything was accepted, yet an export ends with result 1 (completed): the "
        "plug-in reads no exit code");
  }
  return good;
}
