// Which program Windows starts for a command line, worked out as CreateProcessA does when it is
// given no application name, and what cmd.exe then runs for "cmd /c ...". Nothing is started and
// no network path is touched: what only the export could find out (the editor's program folder, a
// server's share) is said to be unknown. Text is 8-bit in the ANSI code page, stepped with
// CharNextA, so that a double-byte character's trail byte is no backslash, quote or '|'.
#pragma once

#include <string>
#include <vector>

// What the editor's process will have around it, as far as the check can know it. The environment
// is the check's own, which stands for the editor's (same user, same machine). Paths are full and
// end with a backslash.
struct LookupSurroundings {
  std::string outputFolder;  // the export's current folder
  std::string path;          // PATH
  std::string pathExt;       // PATHEXT; empty: Windows' default list
  bool noCurrentFolder;      // NoDefaultCurrentDirectoryInExePath is set
  std::string systemFolder;
  std::string system16Folder;  // the Windows folder's System
  std::string windowsFolder;
};

// The surroundings of this process, with outputFolder as the current folder. Never the check's
// own program folder or current folder: the export runs in another process.
LookupSurroundings SurroundingsOf(const std::string& outputFolder);

// The places Windows looks in, in its order.
enum class Place {
  EditorFolder,    // the folder of the editor's program, which the check cannot know
  OutputFolder,    // the current folder
  SystemFolder,
  System16Folder,
  WindowsFolder,
  PathFolder,      // a folder of PATH
  AsNamed,         // a name with a drive, a root or a network path, taken as it stands
};

enum class Presence {
  Unknown,     // the editor's folder: not looked at
  Network,     // a network or device path: not looked at, the export looks there
  Absent,
  File,
  Folder,      // a folder of that name, which no program is; Windows goes no further
  TooLong,     // there, but its full path is too long for CreateProcess
  NotReached,  // after the place where Windows stops
};

struct PlaceLook {
  Place place;
  std::string folder;  // empty for the editor's folder and for names taken as they stand
  std::string path;    // the full path looked at; empty where nothing was looked at
  Presence presence;
};

// One name that CreateProcess tries: the quoted part, or one of the blank-separated starts of the
// line, with ".exe" added when its last part has no dot.
struct Candidate {
  std::string name;
  Presence outcome;   // File when Windows takes it
  std::string path;   // the full path where Windows meets it; empty when nowhere
};

struct ProgramLookup {
  std::string named;  // the program as the line names it: the quoted part, or the first word
  std::vector<Candidate> tried;  // in the order Windows tries them; the last one decides
  bool found;         // Windows takes tried.back() at fullPath
  // The file Windows starts, also the application name that makes a trial from another current
  // folder start that very program with the same command line. Empty when not found.
  std::string fullPath;
  Place foundAt;      // where fullPath was found; AsNamed when not found
  size_t nameEnd;     // where the program's name ends in the line (after a closing quote)
  // The editor's process decides: a name that Windows searches for (one without a drive, a root
  // or a leading .\ or ..\) is looked for in the editor's program folder first, and a name on
  // another drive without a root ("D:x") is taken from the editor's current folder there.
  bool dependsOnEditor;
  // For an unquoted line: where the first longer blank-separated start that names a program too
  // is found ("C:\Program Files\Tools\run.exe" when Windows takes "C:\Program"), the program
  // that was most likely meant; empty when there is none.
  std::string passedOver;
  bool networkSkipped;  // a network path came before the result and was not looked at
  bool isFfmpeg;      // the program found is ffmpeg.exe (its long file name, in any case)
  // A .bat or .cmd file, which Windows runs through cmd.exe. Windows hands cmd the command line,
  // and cmd looks for the script again from its own current folder: for a script, fullPath as the
  // application name does not carry the program to another current folder.
  bool isScript;
  // Where Windows looks for the deciding name (the one taken, or else the first one), in order.
  std::vector<PlaceLook> places;
};

ProgramLookup LookUpProgram(const std::string& commandLine, const LookupSurroundings& around);

// A place in the user's words, for the report: "the editor's program folder (unknown to the
// check)", "the output folder", ...
const char* PlaceName(Place place);

// What cmd.exe does with a command line that starts it (the program found, or else named, is
// cmd.exe): the command after /c, /k or /r with cmd's quote rule applied, its first word, and the
// script or program cmd finds for it in the current folder and then PATH, a name without an
// extension tried with each of PATHEXT's.
struct CmdLookup {
  bool isCmd;         // the program is cmd.exe
  bool hasCommand;    // /c, /k or /r is there
  bool keepsRunning;  // /k: cmd stays open after the command
  std::string command;  // what cmd runs
  std::string word;     // its first word, quotes and escapes taken off
  bool builtIn;         // a command of cmd's own, no file ("call" names the file after it)
  std::string program;  // the script or program cmd looks for; empty for a built-in
  std::string fullPath;  // where cmd finds it; empty when nowhere
  bool networkSkipped;   // a network folder came first and was not looked at
  std::vector<PlaceLook> places;  // where cmd looks for it, in order
};

CmdLookup LookUpCmdCommand(const std::string& commandLine, const ProgramLookup& started,
                           const LookupSurroundings& around);

// True when a word of a cmd command is one of cmd's built-in commands ("echo", also "echo." and
// "cd\" as cmd reads them).
bool IsCmdBuiltIn(const std::string& word);
