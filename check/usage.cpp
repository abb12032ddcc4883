// The --help text.
#include "check/check.h"
#include "check/cli.h"
#include "check/console.h"

// Prints the whole help text, one Say for each line, in two parts. The synopsis is put together at
// run time, because it carries the program's name and the plug-in's file name; the explanation
// after it is a fixed table of literals, printed in order. Nothing is asked of the option parser
// or the trial, so the defaults, limits and exit codes quoted here are copies, to be changed by
// hand together with the code that sets them. It returns nothing, which leaves the exit status to
// the caller.
void PrintUsage() {
  // The leading blanks indent the synopsis under its heading, and the trailing one lets each line
  // append its arguments directly: if CheckName() gave "x", the last init line would read "x.exe
  // init --list" after the indent.
  const std::string program = "  " + CheckName() + ".exe ";
  Say(CheckName() + ": what " + ThisGeneration().pluginFile +
      " does with the settings file in a folder.");
  Say("");
  Say("Usage:");
  Say(program + "[check] [FOLDER] [request options]");
  // --seconds, --post and --keep match the fields of TrialOptions, whose defaults (1.0, false,
  // false) the table below repeats as "S seconds (1)" and as things that happen only when asked
  // for.
  Say(program + "[check] --try [FOLDER] [--seconds S] [--post] [--keep] [request options]");
  Say(program + "init FOLDER --preset NAME --ffmpeg DIR [--force]");
  Say(program + "init --list");
  // NAME is a value's name here, such as job0.options, while the init line uses the same word for
  // a preset.
  Say(program + "set FOLDER NAME=VALUE... [--rewrite]");
  // An entry is one printed line, and an empty entry a blank one. The comma between two entries
  // matters: without it the compiler joins the neighbouring literals and two lines come out as
  // one. Some figures hang together: the 18 values under --rewrite are encoderDir, subfolderFlag
  // and postCommand plus three for each of jobs 0 to 4, 3 + 5 * 3, so a change to the names listed
  // under set changes that count too.
  static const char* const kLines[] = {
      "",
      "FOLDER is the folder you export into (the current folder when left out; a folder",
      "named init, set or check is written .\\init, .\\set or .\\check). The word check",
      "may be left out.",
      "",
      "check    Reads the settings file there as the plug-in does, with the plug-in's own",
      "         code, and shows the file found, every value line with its meaning, which",
      "         jobs run for the request and why the others do not, where their outputs",
      "         land, the sub-folder, the post-command, each exact command line and the",
      "         program Windows starts for it, then one \"warning:\" line for each likely",
      "         mistake. Starts, creates and writes nothing.",
      "--try    Then runs each job that would run, with its exact command line and your",
      "         ffmpeg.exe, on S seconds (1) of test pattern and tone sent through the",
      "         plug-in's own code, one after another, in a new scratch folder in your",
      "         temporary folder, showing each job's progress. It shows for each job",
      "         whether ffmpeg accepted it (with the output's size and ffmpeg's stream",
      "         lines) or what ffmpeg said when it rejected it, and how the export ends.",
      "         Every file the jobs would write outside the scratch folder is written into",
      "         it instead; a job for which that cannot be done is not tried, and the jobs",
      "         create, change or remove nothing in FOLDER or elsewhere (but for ffmpeg's",
      "         own font cache, unless Windows runs them at low integrity). Ctrl-C stops",
      "         the trial.",
      "  --post   also run the post-command, in the scratch folder, once every job is",
      "           accepted. Unless Windows runs it at low integrity, it runs with your",
      "           rights, as in an export, and can change files anywhere, FOLDER too;",
      "           the trial lists what changed in FOLDER while it ran.",
      "  --keep   keep the scratch folder (it is removed otherwise)",
      "init     Writes the shipped preset NAME into FOLDER with DIR, the folder of",
      "         ffmpeg.exe, in its first value line and in place of the preset's example",
      "         folder in its post-command, then checks the folder. Refuses when FOLDER",
      "         already holds a settings file; --force replaces it and keeps every file",
      "         the plug-in would read there as NAME.previous, which it does not read.",
      "         DIR may also be ffmpeg.exe itself.",
      "init --list  Lists the presets with their descriptions.",
      "set      Changes values of the settings file the plug-in reads in FOLDER, by",
      "         name: encoderDir, subfolderFlag, postCommand, jobK.options,",
      "         jobK.namePrefix, jobK.nameSuffix with K from 0 to 4 (VALUE may be empty).",
      "         Only the lines of changed values change; the previous file is kept as",
      "         NAME.previous. Saves nothing when any value is refused (a character the",
      "         ANSI code page lacks, a line break, more than 511 bytes, a first # or :).",
      "         Once saved, prints what the check warns of in FOLDER.",
      "  --rewrite  write the file anew where its lines cannot be changed one by one",
      "             (a byte-order mark, UTF-16, a line longer than 511 bytes, a NUL):",
      "             the 18 values in order, one a line, its comment lines kept",
      "",
      "Request options, the numbers of the export (a usual project by default):",
      "  --size WxH         frame size (1920x1080)",
      "  --rate NUM/DEN     frame rate (30000/1001)",
      "  --audio-rate N     sample rate in Hz (48000)",
      "  --channels N       audio channels (2)",
      "  --video-only       the export has no audio",
      "  --audio-only       the export has no video",
      "  --flags N          the host's request word itself, as a program that drives",
      "                     the plug-in passes it (bit 0 video, bit 1 audio)",
      "  --name FILE        the file name chosen in the save dialog (clip.avi); the plug-in",
      "                     drops its extension and names the outputs after the rest",
      "",
      "Exit status: 0 when nothing is wrong, 1 when there are warnings (or, with --try,",
      "a job was not accepted), 2 on a usage error, 3 when a trial was stopped. set:",
      "0 when it saved (or nothing needed saving), 2 when it saved nothing.",
      "",
      "Output: on a console as the console shows text; redirected into a file or a pipe,",
      "UTF-8 with CR LF line ends. Settings text is shown decoded in the ANSI code page,",
      "as the plug-in reads it; a byte that is not text there shows as <XX>.",
  };
  // The loop takes its length from the array, so lines can be added or dropped without a count to
  // keep in step.
  for (const char* line : kLines) Say(line);
}
