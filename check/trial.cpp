#include "check/trial.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "check/confinement.h"
#include "check/ffmpeg_messages.h"
#include "check/folders.h"
#include "check/scratch.h"
#include "check/shown.h"
#include "check/text.h"
#include "check/trial_programs.h"
#include "check/trial_serving.h"
#include "check/value_rules.h"
#include "engine/command.h"
#include "engine/encoder.h"
#include "timeline/stream.h"

namespace {

constexpr const char* kPostOutputName = "post-command-output.txt";

// How long the trial keeps ffmpeg's input open after the last block: an ffmpeg still running then
// waits for more input, as it does in an export that goes on.
constexpr DWORD kInputHeldOpenMs = 1000;

// While the trial waits for a program to end, it asks this often whether the user cancelled.
constexpr DWORD kCancelPollMs = 50;

// The output folder is compared before and after the post-command only up to this many files and
// folders: a larger one would take long to list twice, and the report says it was not compared.
constexpr size_t kMostCompared = 20000;

// The job object of the trial that runs now, for StopTrialPrograms from another thread.
SRWLOCK g_activeLock = SRWLOCK_INIT;
// Null while no trial has programs to stop. It is read and written under g_activeLock.
HANDLE g_activeJob = nullptr;

// Taking the lock exclusively waits for a StopTrialPrograms under way. Once the null is stored, no
// other thread can still be using the handle, and it may be closed.
void SetActiveJob(HANDLE job) {
  AcquireSRWLockExclusive(&g_activeLock);
  g_activeJob = job;
  ReleaseSRWLockExclusive(&g_activeLock);
}

std::string MessagesName(int k) { return "ffmpeg-messages-job" + std::to_string(k) + ".txt"; }

// Windows' own words for an error code, in the ANSI code page.
std::string SystemMessage(DWORD error) {
  char text[512];
  // Inserts are ignored because no arguments are passed for a message that contains placeholders.
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, error, 0, text, sizeof text, nullptr);
  std::string message(text, length);
  // System messages end with a full stop and a line break, which would split the sentence: "Access
  // is denied." becomes "Access is denied (error 5)". If Windows has no text, the length is 0 and
  // "error" stands in.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  return (message.empty() ? "error" : message) + " (error " + std::to_string(error) + ")";
}

std::string Plural(int64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A file of the trial's own in the scratch folder, for a program's standard output or error;
// INVALID_HANDLE_VALUE with Windows' reason. Made new: a name taken already (by a job's output or
// folder) is not the trial's to overwrite.
HANDLE CreateOwnFile(const std::wstring& scratch, const std::string& name, DWORD* error) {
  SECURITY_ATTRIBUTES security = {sizeof security, nullptr, TRUE};
  HANDLE file = CreateFileW((scratch + WideFromAnsi(name)).c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ, &security, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) *error = GetLastError();
  return file;
}

struct Trial {
  const TrialOptions& options;
  const CheckState& state;
  TrialSink* sink;
  Confinement confinement;
  TrialOutcome outcome;
  bool mayStillRun = false;  // a program of the trial did not end when it was stopped
  bool postNotTried = false;  // the trial's own set-up for the post-command failed
  bool postChangedFolder = false;  // the output folder changed while the post-command ran

  void Say(const std::string& ansi) { sink->Say(ShownFromAnsi(ansi)); }
  void SayWide(const std::wstring& wide) { sink->Say(ShownFromWide(wide)); }
  void SayIndented(const std::vector<std::string>& utf8Lines) {
    for (const std::string& line : utf8Lines) sink->Say(L"    " + ShownFromWide(WideFromUtf8(line)));
  }
  // Once a cancel has been seen it stays: the sink is not asked again, and later calls keep giving
  // true.
  bool Cancelled() { return outcome.cancelled || (outcome.cancelled = sink->Cancelled()); }

  // Gives the tail of a sentence, beginning with its semicolon, for the verdicts that end an
  // export. The abort line is composed by the engine, so the quoted log text follows the engine's
  // wording.
  std::string StopsHere(int k) const {
    CommandLine abort;
    ComposeAbortLine(k, state.names.baseName, &abort);
    return "; in an export the plug-in stops at this job, the log ends with \"" +
           std::string(abort.text) + "\", and no later job nor the post-command runs";
  }

  // What a start that the trial could not hold means for its report.
  std::string NotHeld(const ConfinedStart& start, DWORD error) {
    mayStillRun = mayStillRun || start.mayStillRun;
    return std::string("the trial ") + start.notHeld + ": " + SystemMessage(error) +
           (start.mayStillRun  ? "; it cannot stop it either, and cannot tell whether it has ended"
            : start.notStarted ? ", so it did not start it"
                               : "; it stopped it before it ran");
  }
  // A program that Windows would not start at low integrity, where the others run so.
  void SayRights(const ConfinedStart& start, const char* keptBy) {
    if (confinement.lowToken != nullptr && !start.ranLow) {
      Say(std::string("  Windows would not start it at low integrity, so it runs with your own "
                      "rights: ") + keptBy);
    }
  }
  // No redirect applies to the post-command: only the low-integrity token keeps it in the folder.
  void SayPostRights() {
    if (confinement.lowToken == nullptr) {
      Say("  it runs with your own rights: nothing keeps it in the scratch folder, so it can make, "
          "change or remove files anywhere, in the output folder too; a file it names elsewhere "
          "is written there, as in an export, and the trial lists what changes in the output "
          "folder while it runs");
    }
  }
  void SayFolderChanges(bool listedBefore, const std::vector<ScratchEntry>& before);

  Verdict TryJob(int k, TrialJob* job);
  Verdict Judge(int k, const TrialServing& serving, bool endedEarly, DWORD exitCode,
                const std::string& output, TrialJob* job);
  bool TryPostCommand();
};

Verdict Trial::TryJob(int k, TrialJob* job) {
  const JobFacts& facts = state.jobs[k];
  Say("");
  TrialLine line;
  if (!PlanTrialLine(state, k, confinement.scratch, confinement.temporary, &line)) {
    Say(JobName(k) + ": " + facts.command.text);
    for (const std::string& note : line.notes) Say("  " + note);
    Say("  not tried: " + line.refusal +
        (line.refusalError != 0 ? ": " + SystemMessage(line.refusalError) : ""));
    return Verdict::NotTried;
  }
  for (const std::string& note : line.notes) Say(JobName(k) + ": " + note);
  Say(JobName(k) + ": " + line.text);
  if (line.program.empty()) {
    Say("  rejected: Windows finds no program to start: " + line.programNote + StopsHere(k));
    return Verdict::StopsExport;
  }

  const Timeline served = ThisGeneration().served(state.numbers);
  const bool audio = KindOfJob(k) == JobKind::Audio;
  TrialServing serving;
  serving.served = served;
  serving.sink = sink;
  serving.job = k;
  serving.units = audio ? state.numbers.samples : state.numbers.frames;
  if (!BeginServing(&serving, audio ? kAudioChunkBytes : ServedFrameBytes(served))) {
    Say("  not tried: no memory for the stream's blocks");
    return Verdict::NotTried;
  }
  DWORD error = 0;
  HANDLE messages = CreateOwnFile(confinement.scratch, MessagesName(k), &error);
  if (messages == INVALID_HANDLE_VALUE) {
    EndServing();
    Say("  not tried: the trial cannot make its file for ffmpeg's messages, " +
        Quoted(MessagesName(k)) + ": " + SystemMessage(error));
    return Verdict::NotTried;
  }
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  EncoderProcess encoder = {nullptr, nullptr};
  if (!CreatePipe(&readEnd, &encoder.inputWriteEnd, &inherit, 0)) {
    error = GetLastError();
    CloseHandle(messages);
    EndServing();
    Say("  not tried: the trial cannot make the pipe for ffmpeg's input: " + SystemMessage(error));
    return Verdict::NotTried;
  }
  SetHandleInformation(encoder.inputWriteEnd, HANDLE_FLAG_INHERIT, 0);
  std::vector<char> commandLine(line.text.begin(), line.text.end());
  commandLine.push_back('\0');
  ConfinedStart start{line.program.c_str(), commandLine.data(), confinement.scratch, L"",
                      readEnd, nullptr, messages};
  PROCESS_INFORMATION info = {};
  const bool started = StartConfined(confinement, &start, &info, &error);
  CloseAndReset(&readEnd);
  CloseHandle(messages);
  if (!started) {
    CloseAndReset(&encoder.inputWriteEnd);
    EndServing();
    if (start.notHeld != nullptr) {
      Say("  not tried: " + NotHeld(start, error));
      return Verdict::NotTried;
    }
    Say("  rejected: Windows could not start the program: " + SystemMessage(error) + StopsHere(k));
    return Verdict::StopsExport;
  }
  SayRights(start, "only the redirects keep it in the scratch folder");
  // The engine closes its handle of the process; the trial keeps its own to read the exit code.
  HANDLE process = info.hProcess;
  if (!DuplicateHandle(GetCurrentProcess(), process, GetCurrentProcess(), &encoder.processHandle,
                       0, FALSE, DUPLICATE_SAME_ACCESS)) {
    error = GetLastError();
    CloseAndReset(&encoder.inputWriteEnd);
    EndServing();
    mayStillRun = mayStillRun || !StopProgram(process);
    CloseAndReset(&process);
    Say("  not tried: the trial cannot keep a second handle of ffmpeg's process for the plug-in's "
        "pump: " + SystemMessage(error));
    return Verdict::NotTried;
  }
  const bool streamed = ThisGeneration().pump(k, state.numbers, encoder);
  // A trial's stream is short and the pipe may hold much of it: an ffmpeg that stops reading
  // early (it failed, or its options end it) shows it only by ending while its input is open.
  const bool endedEarly = streamed && WaitForSingleObject(process, kInputHeldOpenMs) == WAIT_OBJECT_0;
  serving.finishing = true;
  serving.finishStart = GetTickCount();
  if (streamed) {
    FinishEncoder(&encoder, TrialIsAborted);
  } else {
    ReleaseEncoder(&encoder);
  }
  EndServing();
  // A cancel may have ended the program under a blocked write, before any cancel query.
  serving.cancelled = serving.cancelled || sink->Cancelled();
  DWORD waited = WaitForSingleObject(process, 0);
  // Its input has ended; it ends by itself unless it hangs, or the user cancels meanwhile.
  while (waited == WAIT_TIMEOUT && !serving.cancelled && !serving.timedOut) {
    waited = WaitForSingleObject(process, kCancelPollMs);
    serving.cancelled = sink->Cancelled();
    serving.timedOut =
        waited == WAIT_TIMEOUT && GetTickCount() - serving.finishStart >= kTrialEndWaitMs;
  }
  const bool ended = waited == WAIT_OBJECT_0 || StopProgram(process);
  DWORD exitCode = 0;
  if (ended) GetExitCodeProcess(process, &exitCode);
  CloseAndReset(&process);
  // A cancel that came while ffmpeg was awaited may have ended it: that is no failure of ffmpeg's.
  serving.cancelled = serving.cancelled || sink->Cancelled();
  outcome.cancelled = outcome.cancelled || serving.cancelled;
  if (!ended) {
    mayStillRun = true;
    if (!serving.cancelled && !serving.timedOut) {
      Say("  not tried: the trial lost track of ffmpeg: Windows cannot say whether it has ended");
      return Verdict::NotTried;
    }
    Say("  ffmpeg did not end when the trial stopped it, and may still be running");
  }
  return Judge(k, serving, endedEarly, exitCode, line.output, job);
}

Verdict Trial::Judge(int k, const TrialServing& serving, bool endedEarly, DWORD exitCode,
                     const std::string& output, TrialJob* job) {
  const bool audio = KindOfJob(k) == JobKind::Audio;
  const char* one = audio ? "sample frame" : "frame";
  const char* many = audio ? "sample frames" : "frames";
  const std::string all = Plural(serving.units, one, many);
  const FfmpegMessages messages = ReadFfmpegMessages(confinement.scratch + WideFromAnsi(MessagesName(k)));
  job->ffmpegLines = messages.ownLines;
  if (serving.cancelled) {
    Say("  cancelled after " + std::to_string(serving.unitsSent) + " of " + all);
    return Verdict::Cancelled;
  }
  if (serving.timedOut) {
    Say("  rejected: ffmpeg did not end within " + std::to_string(kTrialEndWaitMs / 1000) +
        " s after its input ended and was stopped; in an export the plug-in waits for it until "
        "you cancel");
    SayIndented(messages.ownLines);
    return Verdict::StopsExport;
  }
  if (serving.unitsSent < serving.units) {
    Say("  rejected: ffmpeg ended with exit code " + std::to_string(exitCode) + " after taking " +
        std::to_string(serving.unitsSent) + " of " + all + StopsHere(k));
    Say("  ffmpeg says:");
    SayIndented(messages.ownLines);
    return Verdict::StopsExport;
  }
  // ffmpeg reads the first seconds of its input before it sets up its output: one that failed
  // there took a short trial's stream whole, but stops an export's longer one.
  const bool failedBeforeOutput = messages.banner && !messages.openedOutput;
  if (endedEarly || (exitCode != 0 && failedBeforeOutput)) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", options.seconds);
    Say("  rejected: ffmpeg ended with exit code " + std::to_string(exitCode) +
        (endedEarly ? " while its input was still open" : " before it set up its output") +
        ": it took the trial's " + all + ", but in an export longer than " + seconds +
        " s it stops reading before the end" + StopsHere(k));
    Say("  ffmpeg says:");
    SayIndented(messages.ownLines);
    return Verdict::StopsExport;
  }
  const std::string unnoticed = "; in an export the plug-in does not notice: it goes on, and the "
                                "export completes all the same";
  if (exitCode != 0) {
    Say("  rejected: ffmpeg took all " + all + " but ended with exit code " +
        std::to_string(exitCode) + unnoticed);
    Say("  ffmpeg says:");
    SayIndented(messages.ownLines);
    return Verdict::Unnoticed;
  }
  const std::wstring written = confinement.scratch + WideFromAnsi(output);
  uint64_t bytes = 0;
  int64_t files = 0;
  std::string wrote;
  if (output.empty()) {
    wrote = "the job's name, split by a quote, names no file for it to write";
  } else if (FileBytes(written, &bytes)) {
    wrote = Quoted(output) + " has " + std::to_string(bytes) + " bytes:";
  } else if (SeriesFiles(written, &files, &bytes)) {
    wrote = Quoted(output) + " is a series of " + Plural(files, "file", "files") + ", " +
            std::to_string(bytes) + " bytes in all:";
  } else {
    Say("  rejected: ffmpeg took all " + all + " and ended with exit code 0, but wrote no " +
        Quoted(output) + unnoticed);
    return Verdict::Unnoticed;
  }
  Say("  accepted: ffmpeg took all " + all + " and ended with exit code 0; " + wrote);
  SayIndented(messages.outputStreams);
  // What ffmpeg warns of even when it succeeds, such as a pixel format it chose instead.
  if (!messages.ownLines.empty()) {
    Say("  ffmpeg says:");
    SayIndented(messages.ownLines);
  }
  return Verdict::Accepted;
}

// Runs the post-command in the scratch folder, as the export runs it in the output folder: the
// program it names is the one the export starts, and a script it runs from the output folder is
// found there. Lists the files it made.
bool Trial::TryPostCommand() {
  const std::string post = state.settings.slot[kPostCommandSlot];
  Say("");
  Say("post-command, in the scratch folder: " + post);
  const PostLine line = PlanPostLine(state, confinement.scratch);
  if (!line.unreachable.empty()) {
    postNotTried = true;
    Say("  not run: " + line.unreachable);
    return false;
  }
  if (line.program.empty()) {
    Say("  it cannot be started: Windows finds no program for it, so in an export it does "
        "nothing, and the export still completes");
    return false;
  }
  SayPostRights();
  DWORD error = 0;
  HANDLE output = CreateOwnFile(confinement.scratch, kPostOutputName, &error);
  if (output == INVALID_HANDLE_VALUE) {
    postNotTried = true;
    Say("  not run: the trial cannot make its file for what the post-command prints, " +
        Quoted(kPostOutputName) + ": " + SystemMessage(error));
    return false;
  }
  const std::vector<ScratchEntry> before = ListScratchFolder(confinement.scratch);
  std::vector<ScratchEntry> folderBefore;
  const bool listedBefore =
      ListFolder(WideFromAnsi(state.folder), confinement.scratch, kMostCompared, &folderBefore);
  std::vector<char> commandLine(post.begin(), post.end());
  commandLine.push_back('\0');
  ConfinedStart start{line.program.c_str(), commandLine.data(), confinement.scratch,
                      WideFromAnsi(state.folder), nullptr, output, output};
  PROCESS_INFORMATION info = {};
  const bool started = StartConfined(confinement, &start, &info, &error);
  CloseHandle(output);
  if (!started && start.notHeld != nullptr) {
    postNotTried = true;
    Say("  not run: " + NotHeld(start, error));
    return false;
  }
  if (!started) {
    Say("  it could not be started: " + SystemMessage(error) +
        "; in an export it does nothing, and the export still completes");
    return false;
  }
  SayRights(start, "nothing keeps it in the scratch folder");
  const DWORD begun = GetTickCount();
  DWORD waited = WAIT_TIMEOUT;
  while ((waited = WaitForSingleObject(info.hProcess, kCancelPollMs)) == WAIT_TIMEOUT) {
    if (Cancelled() || GetTickCount() - begun >= kTrialEndWaitMs) break;
  }
  const bool ended = waited == WAIT_OBJECT_0;
  const bool stopped = ended || StopProgram(info.hProcess);
  mayStillRun = mayStillRun || !stopped;
  postNotTried = postNotTried || waited == WAIT_FAILED;
  DWORD exitCode = 0;
  GetExitCodeProcess(info.hProcess, &exitCode);
  CloseAndReset(&info.hProcess);
  const std::vector<std::string> printed =
      ReadLines(confinement.scratch + WideFromAnsi(kPostOutputName));
  std::string how = ended ? "  it ended with exit code " + std::to_string(exitCode)
                    : waited != WAIT_TIMEOUT ? std::string("  the trial lost track of it")
                    : outcome.cancelled      ? std::string("  it was cancelled")
                                             : std::string("  it did not end and was stopped");
  if (!stopped) how += ", and did not end when stopped: it may still be running";
  Say(how + (printed.empty() ? " and printed nothing" : "; it printed:"));
  SayIndented(printed);
  std::vector<std::wstring> made;
  for (const ScratchEntry& entry : ListScratchFolder(confinement.scratch)) {
    bool old = false;  // the file for what it prints is listed before it ran too
    for (const ScratchEntry& earlier : before) old = old || earlier.name == entry.name;
    if (!old && (!entry.isFolder || entry.isLink)) made.push_back(ShownEntry(entry));
  }
  if (made.empty()) {
    Say("  it made no file in the scratch folder");
  } else {
    Say("  it made:");
    for (const std::wstring& name : made) SayWide(L"    " + name);
  }
  SayFolderChanges(listedBefore, folderBefore);
  return ended && exitCode == 0;
}

// What the post-command may have changed in the output folder, by names, sizes and times; also
// what another program changed there meanwhile.
void Trial::SayFolderChanges(bool listedBefore, const std::vector<ScratchEntry>& before) {
  std::vector<ScratchEntry> after;
  if (!listedBefore ||
      !ListFolder(WideFromAnsi(state.folder), confinement.scratch, kMostCompared, &after)) {
    Say("  the output folder holds more than " + std::to_string(kMostCompared) +
        " files and folders, too many to compare: the trial cannot say what changed there");
    return;
  }
  const std::vector<FolderChange> changes = FolderChanges(before, after);
  if (changes.empty()) {
    Say("  the output folder did not change while it ran");
    return;
  }
  postChangedFolder = true;
  Say("  while it ran, the output folder changed:");
  for (const FolderChange& change : changes) {
    SayWide(L"    " + change.shown + L"  " + WideFromAnsi(change.what));
  }
}

bool NotTried(const TrialOutcome& outcome) {
  for (const TrialJob& job : outcome.jobs) {
    if (job.verdict == Verdict::NotTried) return true;
  }
  return false;
}

void SayListing(Trial* trial) {
  trial->Say("");
  trial->Say("the scratch folder holds:");
  for (const ScratchEntry& entry : ListScratchFolder(trial->confinement.scratch)) {
    trial->SayWide(L"  " + ShownEntry(entry) +
                   (entry.isFolder || entry.isLink ? L""
                                                   : L"  " + std::to_wstring(entry.bytes) + L" bytes"));
  }
}

}  // namespace

// Meant for another thread than the one in RunTrial. Ending the job object ends the programs in it
// at once, which frees a write blocked on a full pipe. It does nothing when no trial is active,
// and the shared lock keeps the handle open during the call.
void StopTrialPrograms() {
  AcquireSRWLockShared(&g_activeLock);
  if (g_activeJob != nullptr) TerminateJobObject(g_activeJob, 1);
  ReleaseSRWLockShared(&g_activeLock);
}

TrialOutcome RunTrial(const TrialOptions& options, const CheckState& state, TrialSink* sink) {
  Trial trial{options, state, sink, {}, {}};
  TrialOutcome& outcome = trial.outcome;
  trial.Say("");
  if (state.plan.count == 0) {
    trial.Say("try: no job runs, so there is nothing to try");
    outcome.accepted = true;
    return outcome;
  }
  std::wstring scratch;
  std::wstring temporary;
  DWORD error = 0;
  if (!MakeScratchFolder(&scratch, &temporary, &error)) {
    trial.SayWide(L"try: no scratch folder can be made in the temporary folder " +
                  (temporary.empty() ? L"(Windows names none)" : temporary) + L": " +
                  WideFromAnsi(SystemMessage(error)));
    return outcome;
  }
  outcome.ran = true;
  outcome.scratch = scratch;
  const bool confined = Confine(scratch, &trial.confinement, &error);
  SetActiveJob(trial.confinement.job);
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", options.seconds);
  trial.Say(std::string("try: each job that runs, on ") + seconds + " s of test pattern and tone (" +
            Plural(state.numbers.frames, "frame", "frames") + ", " +
            Plural(state.numbers.samples, "sample frame", "sample frames") +
            "), one after another, in the scratch folder");
  trial.SayWide(L"  " + scratch);
  const JobSettings& s = state.settings;
  const bool post = options.post && s.slot[kPostCommandSlot][0] != '\0';
  if (!confined) {
    trial.Say("  not tried: Windows gives no job object that would end the trial's programs with "
              "the check: " + SystemMessage(error));
    for (int i = 0; i < state.plan.count; ++i) {
      outcome.jobs.push_back({state.plan.started[i], Verdict::NotTried, {}});
    }
  } else {
    trial.Say(trial.confinement.lowToken != nullptr
                  ? "  its programs run at low integrity, so they can write only in that folder"
                  : std::string("  (Windows does not let the folder be labelled for low integrity "
                                "here: what keeps ffmpeg in it is that every file it would write "
                                "elsewhere is redirected into it") +
                        (post ? "; nothing keeps the post-command in it)" : ")"));
    // The sub-folder of the export's own, when it lies in the output folder (a base name "." or
    // ".." names the output folder or the one above it, which are there already).
    if (!state.subfolder.empty() &&
        _stricmp(FolderOfPath(state.subfolder).c_str(), state.folder.c_str()) == 0) {
      const std::string name = state.subfolder.substr(state.folder.size());
      CreateDirectoryW((scratch + WideFromAnsi(name)).c_str(), nullptr);
    }
    bool good = true;
    for (int i = 0; i < state.plan.count && !trial.Cancelled(); ++i) {
      const int k = state.plan.started[i];
      TrialJob job;
      job.job = k;
      if (k == state.plan.abandonedAt) {
        trial.Say("");
        trial.Say(JobName(k) + ": not tried, the plug-in gives up at its first block");
        job.verdict = Verdict::StopsExport;
      } else {
        job.verdict = trial.TryJob(k, &job);
      }
      outcome.jobs.push_back(job);
      good = good && job.verdict == Verdict::Accepted;
      if (job.verdict == Verdict::StopsExport && outcome.stopsAt < 0) outcome.stopsAt = k;
    }
    if (s.slot[kPostCommandSlot][0] != '\0' && !trial.Cancelled()) {
      if (!options.post) {
        trial.Say("");
        trial.Say("post-command: not run; --post runs it in the scratch folder once every job is "
                  "accepted");
      } else if (!good) {
        trial.Say("");
        trial.Say("post-command: not run, since a job was not accepted");
      } else {
        good = trial.TryPostCommand() && good;
      }
    }
    outcome.accepted = good && !outcome.cancelled;
  }
  // Every program of the trial has ended, and closed what it held, before anything is removed.
  SetActiveJob(nullptr);
  const bool ended = Release(&trial.confinement) && !trial.mayStillRun;
  SayListing(&trial);
  if (options.keep) {
    trial.SayWide(L"scratch folder kept: " + scratch);
  } else if (!ended) {
    trial.SayWide(L"the scratch folder is kept, since a program of the trial may still be running "
                  L"and writing in it: " + scratch);
  } else {
    const ScratchRemoval removal = RemoveScratchFolder(scratch);
    outcome.scratchRemoved = removal.removed;
    for (const LinkLeft& link : removal.links) {
      trial.SayWide(link.path + L" is left, since Windows here would remove what it leads to, "
                    L"not the link: " +
                    (link.leadsTo.empty() ? L"a place Windows does not name" : link.leadsTo));
    }
    if (outcome.scratchRemoved) {
      trial.Say("scratch folder removed");
    } else if (removal.error == 0) {
      trial.SayWide(L"the scratch folder is left, with the links in it: " + scratch);
    } else {
      trial.SayWide(L"the scratch folder could not be removed: " + removal.left + L" is left (" +
                    WideFromAnsi(SystemMessage(removal.error)) + L")");
    }
  }
  // A cancel that came after the last job still ends the trial as cancelled.
  if (trial.Cancelled()) outcome.accepted = false;
  const std::string changed =
      trial.postChangedFolder ? "; the post-command changed the output folder (above)" : "";
  if (outcome.cancelled) {
    trial.Say("try: cancelled; what was tried before says nothing about the rest" + changed);
  } else if (outcome.accepted) {
    trial.Say("try: every job accepted, so an export with these numbers should complete" +
              changed);
  } else if (outcome.stopsAt < 0 && NotTried(outcome)) {
    trial.Say("try: not every job was tried, so the trial cannot say how an export ends");
  } else if (outcome.stopsAt >= 0) {
    CommandLine abort;
    ComposeAbortLine(outcome.stopsAt, state.names.baseName, &abort);
    trial.Say("try: not every job was accepted: an export stops at job " +
              std::to_string(outcome.stopsAt) + ", and its log ends with \"" + abort.text + "\"");
  } else if (trial.postNotTried) {
    trial.Say("try: not everything was tried: every job was accepted, but the trial could not "
              "run the post-command, so it cannot say what that does" + changed);
  } else {
    trial.Say("try: not everything was accepted, yet an export completes: the plug-in reads no "
              "exit code" + changed);
  }
  return outcome;
}
