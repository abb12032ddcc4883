// A job's command line as ffmpeg 4.1 takes it, for the check: the arguments as ffmpeg receives
// them, what ffmpeg's own parser makes of each, and every file that they make it write. --try
// uses it to keep a trial inside its scratch folder, replacing single arguments so that every
// other byte of the line stays as the export runs it; the plain check uses it to warn of files
// that the export writes outside its output folder.
//
// What ffmpeg writes is known from the FFmpeg 4.1 builds the project uses (ffmpeg_options.h);
// another version of ffmpeg.exe has options of its own, which this does not know. Limits:
// - Names inside files that the scan does not read (filter scripts, presets, the lavfi device's
//   graph_file, the attachments that -dump_attachment "" names its files after) are reported as
//   unknown places, never as safe ones; so is a URL scheme that the build does not write to,
//   though ffmpeg would only fail on it.
// - Inputs are read in a trial as in the export, over the network too. Files read by a name
//   relative to the folder ffmpeg runs in are found from the export's folder: by a whole argument
//   (-i, -attach), or, inside a longer one, by the filters in ffmpeg_options.h; not those that
//   other options name (x264's qpfile), nor what a read file names in turn (a concat list's).
// - Files that a muxer makes beside an output (segments, playlists, keys, temporary files) go
//   where the output goes and are not listed apart; nor are files that an encoder library makes
//   beside a listed one (x264's .mbtree beside its stats).
// - ffmpeg's own report (-report, FFREPORT in the environment) is left to the caller, but for
//   -report's file in the current folder.
// - It errs on the side of writing: an option that only reads in this job (-passlogfile in a
//   second pass), a muxer's option for another muxer, options after the last output and
//   parameters of a list that ffmpeg rejects count as writing. Every option it does not know is
//   taken for a codec, format or filter option with a value, as ffmpeg takes it.
// - The names are given as the job writes them. ffmpeg opens some (-vstats_file, psnr's and
//   ssim's stats_file) with the C library, which reads a name beyond ASCII in the ANSI code page
//   rather than as UTF-8: the file then has another name; under a double-byte code page its
//   bytes can even swallow a separator, which keeps the file nearer the folder, never farther.
// - The line is converted from the ANSI code page one character at a time, which must give the
//   same text as Windows' conversion of the whole line; when it does not, nothing is claimed.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// One argument: its text as ffmpeg receives it, in the ANSI code page, and the bytes of the line
// that make it, [begin, end), with their quotes and backslashes.
struct CommandArg {
  std::string text;
  size_t begin = 0;
  size_t end = 0;
};

// Splits the line as ffmpeg gets it: Windows converts it to UTF-16 and ffmpeg splits that with
// CommandLineToArgvW, whose rules for backslashes, quotes and the program name this follows. False
// for an empty line and for one whose characters do not convert one by one.
bool SplitCommandLine(const std::string& line, std::vector<CommandArg>* args);

// What ffmpeg's parser takes an argument for.
enum class ArgRole {
  Program,       // the first argument
  EndOfOptions,  // "--": the next argument is an output, whatever it looks like
  Output,        // an output file or URL ("-" is standard output)
  InputOption,   // "-i"
  Input,         // what -i names
  Option,        // one of ffmpeg's own options
  AVOption,      // any other option: of a codec, format, device, filter or the scaler
  Value,         // the value of the option before it
};

struct ArgUse {
  ArgRole role = ArgRole::Output;
  std::string option;  // Option, AVOption, Value: the name without '-', "no" or stream specifier
  int optionArg = -1;  // Value: the argument of its option
  std::string format;  // Output (filled in by ScanFfmpegLine): the format that -f gives it
};

// One use per argument, as ffmpeg 4.1's split_commandline takes them.
std::vector<ArgUse> ClassifyArgs(const std::vector<CommandArg>& args);

// Where a written file lands, seen from the folder ffmpeg runs in.
enum class WritePlace {
  Stays,    // a relative name that stays in the folder
  Leaves,   // a full path, a drive (C:x), a share (\\server\share), climbing with "..", a device
  Network,  // sent to another machine
  Unknown,  // a URL scheme the scan does not know, or names in a file the scan does not read
};

enum class WrittenName {
  File,          // the file itself
  Prefix,        // the files' names begin with it (-passlogfile)
  Series,        // numbered or dated names ('%' in an output's or a pattern option's name)
  BesideOutput,  // placed relative to an output's folder (HLS and DASH names)
};

struct WrittenFile {
  int arg = 0;         // the argument that names it
  std::string by;      // what writes it, in the user's words: "-progress", "the job's output", ...
  std::string name;    // the name as ffmpeg opens it, URL scheme included
  std::string path;    // the file's path, "file:" and other schemes removed; "" for the others
  std::string folder;  // path up to its last separator, or a drive's "C:"; "" in the current one
  WritePlace place = WritePlace::Stays;
  WrittenName kind = WrittenName::File;
  std::string where;   // why it leaves, or what is unknown, in words; empty when it stays
  bool whole = false;  // the name is the whole argument, a path or "file:" URL: replacing the
                       // argument moves the file and changes nothing else
};

// A file that ffmpeg reads: by a whole argument (-i, -attach) or a filter's option.
struct InputFile {
  int arg = 0;
  std::string by;         // what reads it, in the user's words: "-i", "the filter lut3d in -vf"
  std::string path;       // the name, "file:" removed
  bool whole = false;     // the name is the whole argument
  bool relative = false;  // found from the folder ffmpeg runs in, or that folder's drive
};

struct FfmpegLine {
  bool split = false;  // false: the line could not be split, and nothing below is filled in
  std::vector<CommandArg> args;
  std::vector<ArgUse> uses;
  std::vector<WrittenFile> files;  // in the order of their arguments
  std::vector<InputFile> reads;    // in the order of their arguments
};

FfmpegLine ScanFfmpegLine(const std::string& line);

// The text after the last dot of an output's whole name, by which ffmpeg guesses its format when
// no -f gives one (ffmpeg_options.h: IsMuxerExtension); false for a name without a dot.
bool OutputExtension(const std::string& name, std::string* extension);

// The files that an output argument of this text (in the ANSI code page) makes ffmpeg write when
// no format is given, recorded as argument arg written by "by".
std::vector<WrittenFile> FilesOfOutputName(const std::string& name, int arg, const std::string& by);

// "-progress (argument 15) writes C:\progress-x.txt, a full path outside the folder".
std::string DescribeWrite(const WrittenFile& file);

// The plain check's view: every file the line writes outside the folder it runs in, over the
// network, or where the scan cannot tell.
std::vector<WrittenFile> FilesOutsideFolder(const FfmpegLine& scanned);

// Whether a folder is there as the export finds it. The folder is as the job names it (a
// WrittenFile's folder): a full path, a drive's "C:", or relative to the folder the export runs
// in. Never asked of a share (\\server\share\...): the check does not contact other machines.
using FolderLookup = std::function<bool(const std::string& folder)>;

enum class TargetFolder {
  Exists,
  Missing,      // the trial's name lies in a folder missing from the scratch folder too
  NotLookedUp,  // a share's: the trial writes in the scratch folder as if it were there
};

// Where the export finds a file that a job reads by a relative name (an InputFile's path): its full
// path from the folder the export runs in, or "" when no file (nor, for a name with a frame
// number, no file of its series) is there.
using InputLookup = std::function<std::string(const std::string& path)>;

// A file that the job reads from the export's folder, passed to the trial by its full name.
struct InputPass {
  int arg = 0;
  std::string from;  // the name as the job gives it
  std::string to;    // its full path
};

struct Redirect {
  int arg = 0;
  std::string from;  // the file's path as the job names it
  std::string to;    // where the trial writes it instead: the scratch folder and the new name
  TargetFolder folder = TargetFolder::Exists;
};

// Why a job must not be tried.
struct Refusal {
  int arg = -1;      // the argument whose file cannot be moved; -1: the line as a whole
  std::string text;  // which argument writes where, and why no new name can move it
};

// How a job can be tried in the scratch folder, which is the current folder of the trial.
struct TrialPlan {
  bool tryable = false;  // every file it writes then lands in the scratch folder
  std::string line;      // the command line to try: the job's, with each redirect made
  std::vector<Redirect> redirects;
  std::vector<InputPass> inputs;
  std::vector<std::string> folders;  // to make in the scratch folder before the trial: the folders
                                     // of staying names that the export's folder holds, and
                                     // folders it holds under a staying file's own name
  std::vector<Refusal> refusals;     // one per file that must not be written, if any
  std::vector<WrittenFile> staying;  // relative names, which land in the scratch folder
};

// Redirects each file that leaves the folder by replacing its whole argument with a relative name,
// redirected-job<job>-arg<argument> and the name's extension, or for a -passlogfile prefix
// redirected-passlog-<8 hex digits of the prefix>, the same in every job, so that a second pass
// finds the first one's log. A file whose folder is missing gets a name in no-such-folder\, which
// the trial must never make, so that ffmpeg fails there as in the export. A file that the job
// reads by a relative name, and that the export finds, is passed by its full path in quotes; a
// name inside a longer argument (a filter's) cannot be, and the job is then not tried. The job
// can be tried when every such file moves and the changed line, split again, writes nothing else
// outside.
TrialPlan PlanTrial(const std::string& line, const std::string& scratchFolder, int job,
                    const FolderLookup& lookUpFolder, const InputLookup& findInput);
