// The jobs section: which jobs run for the request and why the others do not, where their outputs
// land, the sub-folder, the post-command, the command lines as the plug-in logs them, and whether
// the programs are there.
#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "check/ffmpeg_args.h"
#include "check/folders.h"
#include "check/job_output.h"
#include "check/program_lookup.h"
#include "check/report.h"
#include "check/shown.h"
#include "check/text.h"
#include "check/value_rules.h"
#include "common/text.h"
#include "engine/jobs.h"
#include "engine/templates.h"

namespace {

// Windows' own limits on a name, beside kLongestPath for a file that ffmpeg can open: a folder
// that CreateDirectoryA can make (room is left for an 8.3 file name in it), one component of
// either.
constexpr size_t kLongestFolderPath = MAX_PATH - 12;
constexpr size_t kLongestComponent = 255;

std::string Exported(uint32_t flagBits) {
  const bool audio = (flagBits & kAudioWantedBit) != 0;
  const bool video = (flagBits & kVideoWantedBit) != 0;
  if (audio && video) return "audio and video exported";
  if (audio) return "audio exported, no video";
  if (video) return "video exported, no audio";
  return "neither audio nor video exported";
}

// Prints the numbers as the request gives them, without judging them. Whether they make a usable
// sample or frame size is decided for each job in ReportJobList.
void ReportRequest(CheckState* state) {
  const Timeline& n = state->numbers;
  Line(state, "");
  Line(state, "request: " + Exported(state->flagBits) + ", " + std::to_string(n.width) + "x" +
                  std::to_string(n.height) + " at " + std::to_string(n.rateNum) + "/" +
                  std::to_string(n.rateDen) + " frames a second, " + std::to_string(n.audioRate) +
                  " Hz, " + std::to_string(n.channels) + " channels");
}

// Tests the two reasons independently, so a job that lacks both a nameSuffix and its stream gets
// both, joined by ", and ". The result is empty when neither applies; ReportJobList asks only
// about jobs that JobEligible has refused. Slots count from 0 and the lines shown to the user from
// 1, hence the + 1.
std::string WhyNot(const CheckState& state, int k) {
  std::string why;
  if (state.settings.slot[NameSuffixSlot(k)][0] == '\0') {
    why = "its nameSuffix (line " + std::to_string(NameSuffixSlot(k) + 1) + ") is empty";
  }
  const bool audio = KindOfJob(k) == JobKind::Audio;
  if ((state.flagBits & (audio ? kAudioWantedBit : kVideoWantedBit)) == 0) {
    if (!why.empty()) why += ", and ";
    why += audio ? "the export has no audio" : "the export has no video";
  }
  return why;
}

std::string FullName(const CheckState& state, const std::string& name) {
  return FullNameIn(state.folder, name);
}

// Length of the longest stretch between separators, in UTF-16 units, with both slash kinds ending
// a stretch. For C:\ab\name.mp4 the runs reach 2, 2 and 8, so the result is 8. The drive counts as
// a component, which does no harm at two characters.
size_t LongestComponent(const std::wstring& path) {
  size_t longest = 0;
  size_t run = 0;
  for (wchar_t c : path) {
    run = c == L'\\' || c == L'/' ? 0 : run + 1;
    if (run > longest) longest = run;
  }
  return longest;
}

// The sub-folder the export makes: the base name as Windows takes it. Empty when none is made.
std::string SubfolderMade(const CheckState& state, std::string* why) {
  const std::string base = state.names.baseName;
  // These two cases leave *why untouched. ReportSubfolderAndPost tests the same two conditions
  // first and words them itself, so it reads the reason only for the failures below.
  if (state.settings.slot[kSubfolderFlagSlot][0] == '\0' || base.empty()) return "";
  const std::string full = FullName(state, base);
  // The limits count characters, while the ANSI string counts bytes, and in a double-byte code
  // page one character can take two. Measuring the ANSI string would refuse names that Windows
  // accepts.
  const std::wstring wide = WideFromAnsi(full);
  if (full.empty() || wide.size() >= kLongestFolderPath || LongestComponent(wide) > kLongestComponent) {
    *why = "its path would be " + std::to_string(WideFromAnsi(state.folder + base).size()) +
           " characters long, and Windows makes folders of at most " +
           std::to_string(kLongestFolderPath - 1) + " characters with names of at most " +
           std::to_string(kLongestComponent);
    return "";
  }
  // Only a plain file in the way is a failure. An existing folder passes, and so does a failed
  // query, which normally means that nothing of that name is there yet.
  const DWORD attributes = GetFileAttributesA(full.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    *why = "a file of that name exists";
    return "";
  }
  return full;
}

// Fills in the job facts and the plan that the later steps read, so it has to run before them. It
// appends to the plan without resetting it: count must come in as 0 and abandonedAt as a negative
// number. Jobs are taken in ascending order, which is also the order of plan.started.
void ReportJobList(CheckState* state) {
  const GenerationView& view = ThisGeneration();
  JobPlan& plan = state->plan;
  Line(state, "jobs:");
  for (int k = 0; k < kJobCount; ++k) {
    JobFacts& job = state->jobs[k];
    const JobSettings& s = state->settings;
    // Plain joining, with no separator added. With an empty prefix and the base name clip, the
    // suffix .mp4 gives clip.mp4, while \a.mp4 gives clip\a.mp4, which is how an output gets into
    // the sub-folder.
    job.output = std::string(s.slot[NamePrefixSlot(k)]) + state->names.baseName +
                 s.slot[NameSuffixSlot(k)];
    job.runs = JobEligible(k, s, state->flagBits);
    const std::string name = "  " + JobName(k) + ": ";
    if (!job.runs) {
      job.whyNot = WhyNot(*state, k);
      Line(state, name + "does not run: " + job.whyNot);
      continue;
    }
    // Composed before the check for an earlier stop, so an eligible job that is not reached has
    // its command line too, though it does not enter plan.started.
    view.compose(k, s, state->names.baseName, state->numbers, &job.command);
    // Job 0 can be the one that stops the export, so the test is >= 0 and not a test for non-zero.
    if (plan.abandonedAt >= 0) {
      Line(state, name + "is not reached: the export stops at job " +
                      std::to_string(plan.abandonedAt));
      continue;
    }
    // The job is recorded before its stream size is tested, because the export does start it and
    // stops only when streaming begins. If jobs 0 and 1 are eligible and job 0 has no usable size,
    // started holds just 0, count is 1, abandonedAt is 0, and job 1 is reported as not reached.
    plan.started[plan.count++] = k;
    Line(state, name + "runs, output " + Quoted(job.output));
    if (!view.streamUsable(k, state->numbers)) {
      plan.abandonedAt = k;
      Line(state, std::string("    but the request gives no usable ") +
                      (KindOfJob(k) == JobKind::Audio ? "sample" : "frame") +
                      " size: the export stops when this job starts streaming");
    }
  }
}

// Where the first character that Windows takes in no file's or folder's name stands: a control
// character, one of <>"|?*, or a ':' past a drive's; npos when there is none. The "\\?\" and
// "\\.\" of a device path are no part of a name.
size_t RefusedCharacter(const std::wstring& path) {
  const bool device = path.size() >= 4 && (path.compare(0, 4, L"\\\\?\\") == 0 ||
                                           path.compare(0, 4, L"\\\\.\\") == 0);
  size_t at = device ? 4 : 0;
  if (path.size() >= at + 2 && path[at + 1] == L':') at += 2;
  for (; at < path.size(); ++at) {
    const wchar_t c = path[at];
    if (c < L' ' || std::wcschr(L"<>\"|?*:", c) != nullptr) return at;
  }
  return std::wstring::npos;
}

// The words for a job's output whose name holds a character that Windows refuses at path[at].
std::string RefusedWords(const std::wstring& path, size_t at, int k, const std::string& stops) {
  const std::string shown = " holds " + Quoted(ToAnsi(path.substr(at, 1)));
  if (path[at] != L':') return shown + ", which Windows does not take in a file name" + stops;
  const size_t separator = path.find_last_of(L"\\/", at);
  const size_t start = separator == std::wstring::npos ? 0 : separator + 1;
  return shown + ", which Windows takes for the start of a stream's name: on an NTFS drive the "
         "output goes into a hidden stream of the file " +
         Quoted(ToAnsi(path.substr(start, at - start))) +
         ", elsewhere ffmpeg cannot write it and the export stops at job " + std::to_string(k);
}

const char* WhatTheExportDoes(WritePlace place) {
  return place == WritePlace::Leaves    ? "; the export writes it there"
         : place == WritePlace::Network ? "; the export sends it there"
                                        : "";
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

// A job whose name ffmpeg does not take as one argument of its own text: what it takes instead,
// and which files that makes it write.
void WarnNameSplit(CheckState* state, int k, const FfmpegLine& scanned, const NameArgs& name) {
  std::vector<std::string> written;
  std::vector<std::string> noFile;
  for (size_t arg = name.first; arg <= name.last; ++arg) {
    bool writes = false;
    for (const WrittenFile& file : name.files) {
      if (file.arg != static_cast<int>(arg)) continue;
      writes = true;
      written.push_back(Quoted(file.path.empty() ? file.name : file.path));
    }
    if (writes || scanned.uses[arg].role != ArgRole::Output) continue;
    const std::string& text = scanned.args[arg].text;
    const std::string& format = scanned.uses[arg].format;
    noFile.push_back(Quoted(text) + (text == "-"        ? " (standard output)"
                                     : !format.empty() ? " (-f " + format + ")"
                                                       : ""));
  }
  const size_t count = name.last - name.first + 1;
  std::string what = count == 1 ? "as " + Quoted(scanned.args[name.last].text)
                                : "as " + std::to_string(count) + " arguments";
  if (written.empty() && noFile.empty()) {
    what += count == 1 ? ", which is no output" : ", none of them an output";
    const bool anyOutput = std::any_of(scanned.uses.begin(), scanned.uses.end(),
                                       [](const ArgUse& use) { return use.role == ArgRole::Output; });
    // ffmpeg ends at once ("At least one output file must be specified"), before the stream.
    if (!anyOutput) {
      what += ": the line names no output at all, so ffmpeg ends at once, and the export stops "
              "at job " + std::to_string(k);
    }
  } else {
    what += ", and writes " + (written.empty() ? std::string("no file of it") : Listed(written));
  }
  if (!noFile.empty()) {
    what += "; " + Listed(noFile) +
            (noFile.size() == 1 ? " is an output that writes no file"
                                : " are outputs that write no file");
  }
  WarnSlot(state, FindingKind::NameSplitsLine, name.splitBy,
           ValueLineName(name.splitBy + 1) + " " + name.how +
               ", which changes how ffmpeg reads the line: it takes job " + std::to_string(k) +
               "'s name " + Quoted(state->jobs[k].output) + " " + what);
}

// What the export does with an output outside the folder: a folder that is missing has its own
// warning.
std::string OutsideWords(const std::string& full) {
  if (IsFile(WideFromAnsi(full))) return " (the export overwrites the file there)";
  const std::string folder = FolderOfPath(full);
  return folder.empty() || IsFolder(WideFromAnsi(folder)) ? " (the export writes it there)" : "";
}

// Where each running job's output lands, as ffmpeg reads its name, and whether ffmpeg can write
// it there.
void CheckOutputs(CheckState* state, const std::string& subfolder) {
  std::vector<std::pair<std::string, int>> written;  // full paths of the jobs before, and the job
  for (int i = 0; i < state->plan.count; ++i) {
    const int k = state->plan.started[i];
    const std::string line = state->jobs[k].command.text;
    const FfmpegLine scanned = ScanFfmpegLine(line);
    const NameArgs ofName =
        ArgsOfName(scanned, line, state->settings, state->names.baseName, k);
    if (!ofName.asMeant) WarnNameSplit(state, k, scanned, ofName);
    const int slot = NameSuffixSlot(k);
    const std::string stops = ": ffmpeg cannot write it, and the export stops at job " +
                              std::to_string(k);
    for (const WrittenFile& file : ofName.files) {
      // What goes over the network or where the check cannot tell is told with the options'.
      if (file.place != WritePlace::Stays && file.place != WritePlace::Leaves) continue;
      const std::string& output = file.path;
      if (IsNetworkPath(output)) {
        Line(state, "  " + JobName(k) + " writes to the network path " + Quoted(output) +
                        ", which the check does not look up; the export will");
        continue;
      }
      const std::string full = FullName(*state, output);
      if (full.empty()) continue;
      const std::wstring wideOutput = WideFromAnsi(output);
      const size_t refused = RefusedCharacter(wideOutput);
      // The colon of an option ("clip -c:v ffv1") tells of a line missing, which has its warning.
      const bool optionColon = refused != std::wstring::npos && wideOutput[refused] == L':' &&
                               LooksLikeOptions(state->jobs[k].output);
      if (refused != std::wstring::npos && !optionColon) {
        WarnSlot(state, FindingKind::OutputNameRefused, slot,
                 JobName(k) + "'s output " + Quoted(output) +
                     RefusedWords(wideOutput, refused, k, stops));
        continue;
      }
      for (const auto& [path, earlier] : written) {
        if (_stricmp(path.c_str(), full.c_str()) != 0) continue;
        WarnSlot(state, FindingKind::OutputOfAnotherJob, slot,
                 JobName(k) + " writes " + Quoted(output) + ", the same file as " +
                     JobName(earlier) + ": the export overwrites job " + std::to_string(earlier) +
                     "'s output with it");
        break;
      }
      written.emplace_back(full, k);
      if (file.place == WritePlace::Leaves) {
        WarnSlot(state, FindingKind::OutputOutsideFolder, slot,
                 JobName(k) + " writes its output outside the output folder, as " + full +
                     OutsideWords(full));
      }
      const std::wstring wide = WideFromAnsi(full);
      if (wide.size() > kLongestPath || LongestComponent(wide) > kLongestComponent) {
        WarnSlot(state, FindingKind::OutputPathTooLong, slot,
                 JobName(k) + "'s output " + full + " is " + std::to_string(wide.size()) +
                     " characters long, and Windows opens files of at most " +
                     std::to_string(kLongestPath) + " characters with names of at most " +
                     std::to_string(kLongestComponent) + stops);
        continue;
      }
      if (IsFolder(wide)) {
        WarnSlot(state, FindingKind::OutputIsFolder, slot,
                 JobName(k) + "'s output " + Quoted(output) + " is a folder" +
                     (file.place == WritePlace::Stays ? " in the output folder" : "") + stops);
        continue;
      }
      const std::string folder = FolderOfPath(full);
      if (folder.empty() || IsFolder(WideFromAnsi(folder)) ||
          (!subfolder.empty() && _stricmp(folder.c_str(), (subfolder + "\\").c_str()) == 0)) {
        continue;
      }
      std::string hint;
      if (subfolder.empty() && state->names.baseName[0] != '\0' &&
          _stricmp(folder.c_str(),
                   FullName(*state, std::string(state->names.baseName) + "\\").c_str()) == 0) {
        hint = " (the sub-folder named after the export is made only when subfolderFlag, line 2, "
               "is set)";
      }
      WarnSlot(state, FindingKind::OutputFolderMissing, slot,
               JobName(k) + " writes " + Quoted(output) + " into the folder " +
                   folder + ", which does not exist" + stops + hint);
    }
  }
}

// Files that a running job's options read, which ffmpeg must open: the plug-in's own input aside,
// and those that an earlier job of the export writes. Shares are not looked up, nor patterns.
void CheckReads(CheckState* state, int k, const FfmpegLine& scanned,
                const std::vector<std::string>& writtenBefore) {
  // The template's own input comes first: "-", or what options without their blank run into.
  int pipe = -1;
  for (size_t arg = 0; pipe < 0 && arg < scanned.uses.size(); ++arg) {
    if (scanned.uses[arg].role == ArgRole::Input) pipe = static_cast<int>(arg);
  }
  for (const InputFile& read : scanned.reads) {
    if (read.arg == pipe || IsNetworkPath(read.path) || read.path.find('%') != std::string::npos) {
      continue;
    }
    const std::string full = FullName(*state, read.path);
    if (full.empty() || IsFile(WideFromAnsi(full))) continue;
    auto same = [&](const std::string& path) { return _stricmp(path.c_str(), full.c_str()) == 0; };
    if (std::any_of(writtenBefore.begin(), writtenBefore.end(), same)) continue;
    // Only a bare file name is looked for in the output folder itself.
    const bool bare = read.path.find_first_of("\\/:") == std::string::npos;
    const std::string where = bare            ? ", which the output folder does not hold"
                              : read.relative ? ", found from the output folder as " + full +
                                                    ", which is not there"
                                              : ", which is not there";
    WarnSlot(state, FindingKind::OptionsReadMissing, OptionsSlot(k),
             JobName(k) + " options: " + read.by + " (argument " + std::to_string(read.arg) +
                 ") reads " + read.path + where + ": ffmpeg cannot open it, and the export "
                 "stops at job " + std::to_string(k));
  }
}

// True for an option (its name, and its argument with the stream specifier) that ends a job's
// output, of its kind, before the stream ends: ffmpeg then stops reading its input.
bool EndsTheOutput(const std::string& option, const std::string& text, bool audio) {
  if (option == "t" || option == "to" || option == "fs") return true;
  if (option == "vframes") return !audio;
  if (option == "aframes") return audio;
  if (option != "frames") return false;
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return true;
  const char stream = text[colon + 1];
  return audio ? stream == 'a' : stream == 'v';
}

// Options that end the job's own output early: the plug-in cannot send the rest of the stream.
void CheckLimits(CheckState* state, int k, const FfmpegLine& scanned) {
  const int own = static_cast<int>(scanned.args.size()) - 1;
  const bool audio = KindOfJob(k) == JobKind::Audio;
  for (size_t at = 0; at < scanned.uses.size(); ++at) {
    const ArgUse& use = scanned.uses[at];
    if (use.role != ArgRole::Option || !EndsTheOutput(use.option, scanned.args[at].text, audio)) {
      continue;
    }
    // An option holds for the next file named: an input's, or an output's.
    size_t file = at + 1;
    while (file < scanned.uses.size() && scanned.uses[file].role != ArgRole::Input &&
           scanned.uses[file].role != ArgRole::Output) {
      ++file;
    }
    if (static_cast<int>(file) != own || scanned.uses[file].role != ArgRole::Output) continue;
    const std::string value = at + 1 < scanned.args.size() ? " " + scanned.args[at + 1].text : "";
    WarnSlot(state, FindingKind::OptionsEndStream, OptionsSlot(k),
             JobName(k) + " options hold " + Quoted(scanned.args[at].text + value) +
                 ": ffmpeg stops reading the stream there, and an export that goes on past it "
                 "stops at job " + std::to_string(k) + ", since the plug-in cannot send the rest");
  }
}

// Outputs of a running job's options' own, and files they make ffmpeg write outside the output
// folder, as ffmpeg reads the job's command line; the job's own output has warnings of its own.
// Then the files they read.
void CheckWrites(CheckState* state) {
  std::vector<std::string> writtenBefore;  // full paths of what the jobs before write
  for (int i = 0; i < state->plan.count; ++i) {
    const int k = state->plan.started[i];
    const std::string line = state->jobs[k].command.text;
    const FfmpegLine scanned = ScanFfmpegLine(line);
    const NameArgs ofName =
        ArgsOfName(scanned, line, state->settings, state->names.baseName, k);
    CheckReads(state, k, scanned, writtenBefore);
    CheckLimits(state, k, scanned);
    for (const WrittenFile& file : scanned.files) {
      if (!file.path.empty()) writtenBefore.push_back(FullName(*state, file.path));
    }
    // Options without their leading blank run into the input argument, which has a warning of its
    // own; the words after it follow from that one.
    const char first = state->settings.slot[OptionsSlot(k)][0];
    const bool joined = first != '\0' && first != ' ' && first != '\t';
    for (const ArgUse& use : scanned.uses) {
      if (use.role != ArgRole::Option || use.option != "n") continue;
      WarnSlot(state, FindingKind::OptionsNoOverwrite, OptionsSlot(k),
               JobName(k) + " options hold -n, and the plug-in's command line begins with -y: "
               "ffmpeg takes neither then (\"both -y and -n supplied\"), and the export stops at "
               "job " + std::to_string(k));
      break;
    }
    for (const WrittenFile& file : scanned.files) {
      const bool ofTheName = InName(ofName, file.arg);
      // The files of the job's name that land somewhere have the name's warnings.
      if (ofTheName && (file.place == WritePlace::Stays || file.place == WritePlace::Leaves)) {
        continue;
      }
      // A word where an option name belongs, which ffmpeg takes for an output of its own.
      const bool output = scanned.uses[file.arg].role == ArgRole::Output && !ofTheName;
      if (file.place == WritePlace::Stays) {
        if (output && !joined) {
          WarnSlot(state, FindingKind::OptionsOutputOfTheirOwn, OptionsSlot(k),
                   JobName(k) + " options hold " + Quoted(scanned.args[file.arg].text) +
                       " where an option name belongs: ffmpeg takes it as an output file of "
                       "its own");
        }
        continue;
      }
      WarnSlot(state, FindingKind::OptionsWriteOutside, OptionsSlot(k),
               JobName(k) + " options: " + DescribeWrite(file) + WhatTheExportDoes(file.place));
    }
  }
}

// Takes the two results of SubfolderMade. The first two branches repeat its silent exits in the
// same order, so in the third an empty subfolder means that making it failed and notMade holds the
// reason.
void ReportSubfolderAndPost(CheckState* state, const std::string& subfolder,
                            const std::string& notMade) {
  const JobSettings& s = state->settings;
  const std::string base = state->names.baseName;
  if (s.slot[kSubfolderFlagSlot][0] == '\0') {
    Line(state, "sub-folder: none (subfolderFlag is empty)");
  } else if (base.empty()) {
    Line(state, "sub-folder: subfolderFlag is set, but the base name is empty: nothing is made");
  } else if (subfolder.empty()) {
    Line(state, "sub-folder: " + Quoted(base) + " cannot be made: " + notMade);
    WarnSlot(state, FindingKind::SubfolderNotMade, kSubfolderFlagSlot,
             "the sub-folder " + Quoted(base) + " cannot be made: " + notMade);
  } else {
    const std::string made = subfolder.substr(FolderOfPath(subfolder).size());
    std::string what = IsFolder(WideFromAnsi(subfolder)) ? "exists already in " + state->folder
                                                        : "would be made in " + state->folder +
                                                              " before the jobs";
    Line(state, "sub-folder: " + Quoted(made) + " " + what +
                    " (subfolderFlag is set; outputs go there only through a name like "
                    "\"\\name.mp4\" or \"" + made + "\\\")");
    if (made != base) {
      WarnSlot(state, FindingKind::SubfolderRenamed, kSubfolderFlagSlot,
               "the base name " + Quoted(base) + " ends in a dot or a blank, which Windows "
               "drops: the sub-folder is " + Quoted(made) + ", not " + Quoted(base));
    }
  }
  const char* post = s.slot[kPostCommandSlot];
  if (post[0] == '\0') {
    Line(state, "post-command: none (postCommand is empty)");
  } else if (state->plan.abandonedAt >= 0) {
    // A stopped export does not get as far as the post-command, so the command is still shown but
    // CheckPostCommand does not look up its program.
    Line(state, "post-command: does not run, the export stops first: " + Quoted(post));
  } else {
    Line(state, "post-command: runs in the output folder after the jobs, unless one fails or "
                "the export is cancelled: " + Quoted(post));
  }
}

// Follows plan.started, so the job that stops the export has its command line listed, and the
// abort line comes after it. Jobs that were skipped or not reached do not appear.
void ReportCommandLines(CheckState* state) {
  const JobPlan& plan = state->plan;
  Line(state, "");
  if (plan.count == 0) {
    Line(state, "command lines: none, no job runs and nothing is logged");
    return;
  }
  Line(state, std::string("command lines, as the plug-in logs them in ") + state->folder +
                  ThisGeneration().logName + ":");
  for (int i = 0; i < plan.count; ++i) {
    const int k = plan.started[i];
    Line(state, "job " + std::to_string(k) + ": " + state->jobs[k].command.text);
  }
  if (plan.abandonedAt >= 0) {
    CommandLine abort;
    ComposeAbortLine(plan.abandonedAt, state->names.baseName, &abort);
    Line(state, std::string("then: ") + abort.text);
  }
}

// What the export's result will tell the editor, in words.
void ReportResult(CheckState* state) {
  // The first two cases cannot overlap: a job enters plan.started before abandonedAt is set to it,
  // so a stopped export has a count of at least 1.
  const JobPlan& plan = state->plan;
  if (plan.count == 0) {
    Line(state, "result: the export completes, though nothing is exported");
  } else if (plan.abandonedAt >= 0) {
    Line(state, "result: the export stops at job " + std::to_string(plan.abandonedAt));
  } else {
    Line(state, std::string("result: the export completes when every job's ffmpeg starts and "
                            "takes its whole stream; otherwise it stops at the first that does "
                            "not, and the log's last line names it, <ABORT in N> ") +
                    state->names.baseName + " (--try shows why)");
  }
}

// The places Windows looks in for a name, in order, as report lines.
void SayPlaces(CheckState* state, const std::vector<PlaceLook>& places) {
  Line(state, "  Windows looks, in this order:");
  int n = 0;
  for (const PlaceLook& look : places) {
    std::string where = PlaceName(look.place);
    if (!look.folder.empty()) where += " " + look.folder;
    // A program named with its path is looked for in one spot, so the path itself replaces the
    // name of the place.
    if (look.place == Place::AsNamed && !look.path.empty()) where = look.path;
    const char* what = "";
    // There is no default case: what starts out empty, so a value not listed here would print the
    // place with no verdict.
    switch (look.presence) {
      case Presence::Unknown: what = ": not known here"; break;
      case Presence::Network: what = ": a network path, which the check does not look up"; break;
      case Presence::Absent: what = ": not there"; break;
      case Presence::File: what = ": found"; break;
      case Presence::Folder: what = ": a folder of that name, no program"; break;
      case Presence::TooLong: what = ": there, but its path is too long to start"; break;
      case Presence::NotReached: what = ": not reached"; break;
    }
    Line(state, "    " + std::to_string(++n) + ". " + where + what);
  }
}

// The program Windows starts for the jobs' lines, which encoderDir alone decides.
ProgramLookup LookUpEncoder(const CheckState& state) {
  return LookUpProgram(state.jobs[state.plan.started[0]].command.text,
                       SurroundingsOf(state.folder));
}

// Said before anything else about the lines: none of the rest is ffmpeg's then.
void WarnEncoderNotFfmpeg(CheckState* state, const ProgramLookup& lookup) {
  WarnSlot(state, FindingKind::EncoderNotFfmpeg, kEncoderDirSlot,
           "Windows starts " + lookup.fullPath + ", not ffmpeg.exe: encoderDir " +
               Quoted(state->settings.slot[kEncoderDirSlot]) +
               " changes the program every job starts");
}

void CheckEncoder(CheckState* state, const ProgramLookup& lookup) {
  const std::string encoderDir = state->settings.slot[kEncoderDirSlot];
  const std::string named = encoderDir + kEncoderProgram;
  if (lookup.found) {
    Line(state, "encoder: Windows starts " + lookup.fullPath + " (from " +
                    PlaceName(lookup.foundAt) + ")");
  } else {
    Line(state, "encoder: Windows finds no program for " + Quoted(lookup.named));
  }
  if (lookup.dependsOnEditor || !lookup.found) SayPlaces(state, lookup.places);
  if (lookup.networkSkipped) {
    WarnSlot(state, FindingKind::EncoderOnNetwork, kEncoderDirSlot,
             "encoderDir names a network path, which the check does not look up: the export "
             "will, and each job starts only if the server has " + Quoted(named));
    return;
  }
  if (encoderDir.empty() || (lookup.found && lookup.dependsOnEditor)) {
    WarnSlot(state, FindingKind::EncoderDependsOnEditor, kEncoderDirSlot,
             std::string(encoderDir.empty() ? "encoderDir is empty" : "encoderDir is relative") +
                 ", so Windows looks for " + Quoted(named) + " first in the editor's own program "
                 "folder, which the check cannot know, then in the places above: " +
                 (lookup.found ? "the export may start another program than " + lookup.fullPath
                               : std::string("unless the editor's folder holds one, no job can "
                                             "start")) +
                 "; write the full folder of ffmpeg.exe there");
    return;
  }
  if (!lookup.found) {
    WarnSlot(state, FindingKind::EncoderNotFound, kEncoderDirSlot,
             "the encoder " + Quoted(named) +
                 " does not exist where encoderDir points: no job can start");
  }
}

void CheckPostCommand(CheckState* state) {
  const std::string post = state->settings.slot[kPostCommandSlot];
  if (post.empty() || state->plan.abandonedAt >= 0) return;
  const std::string outcome =
      ": the export still reports success, but the post-command does nothing";
  const LookupSurroundings around = SurroundingsOf(state->folder);
  const ProgramLookup program = LookUpProgram(post, around);
  if (!program.found) {
    if (program.networkSkipped) {
      Line(state, "post-command program: " + Quoted(program.named) +
                      " is on a network path, which the check does not look up: the export will");
      return;
    }
    Line(state, "post-command program: " + Quoted(program.named) + " is not found");
    SayPlaces(state, program.places);
    WarnSlot(state, FindingKind::PostProgramNotFound, kPostCommandSlot,
             "the post-command's program " + Quoted(program.named) + " is not found" + outcome);
    return;
  }
  Line(state, "post-command program: Windows starts " + program.fullPath + " (from " +
                  PlaceName(program.foundAt) + ")");
  if (!program.passedOver.empty()) {
    WarnSlot(state, FindingKind::PostStartsOther, kPostCommandSlot,
             "the post-command's program is not in double quotes, so Windows tries the words up "
             "to each blank in turn and starts " + program.fullPath + ", not " +
                 program.passedOver + "; put the program's path in double quotes");
  }
  const CmdLookup cmd = LookUpCmdCommand(post, program, around);
  if (!cmd.isCmd || !cmd.hasCommand || cmd.builtIn || cmd.program.empty()) return;
  if (cmd.fullPath.empty()) {
    if (cmd.networkSkipped) {
      Line(state, "post-command: cmd runs " + Quoted(cmd.program) +
                      ", which is on a network path that the check does not look up: the export "
                      "will");
      return;
    }
    Line(state, "post-command: cmd runs " + Quoted(cmd.program) + ", which is not found");
    WarnSlot(state, FindingKind::PostScriptNotFound, kPostCommandSlot,
             "the post-command runs " + Quoted(cmd.program) + " through cmd, and it is not found" +
                 outcome);
    return;
  }
  Line(state, "post-command: cmd runs " + Quoted(cmd.program) + ", which is " + cmd.fullPath);
}

}  // namespace

void ReportJobs(CheckState* state) {
  ReportRequest(state);
  ReportJobList(state);
  std::string notMade;
  const std::string subfolder = SubfolderMade(*state, &notMade);
  state->subfolder = subfolder;
  ProgramLookup encoder{};
  if (state->plan.count > 0) encoder = LookUpEncoder(*state);
  if (encoder.found && !encoder.isFfmpeg) {
    WarnEncoderNotFfmpeg(state, encoder);
  } else {
    CheckOutputs(state, subfolder);
    CheckWrites(state);
  }
  ReportSubfolderAndPost(state, subfolder, notMade);
  ReportCommandLines(state);
  ReportResult(state);
  if (state->plan.count > 0) CheckEncoder(state, encoder);
  CheckPostCommand(state);
}
