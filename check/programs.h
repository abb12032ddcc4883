// Which program a command line starts, and whether Windows finds it, looked at as CreateProcessA
// and cmd.exe take them. The lookup runs from the current folder, which is the export folder, as at
// export time; the editor's own program folder, which Windows searches first, is not known here.
#pragma once

#include <string>

struct FoundProgram {
  std::string word;  // the program as the command line names it
  std::string path;  // where Windows finds it; empty when nowhere
};

// The program a command line starts, as CreateProcessA takes it: the first word in quotes, or, for
// an unquoted one, each longer blank-separated start of the line until one names a file (".exe"
// added to a name without an extension).
FoundProgram FindStartedProgram(const std::string& commandLine);

// For a command line that starts cmd with /c or /k: the command cmd runs, with cmd's own outer
// quotes taken off. Empty for any other command line.
std::string CmdCommandOf(const std::string& commandLine);

// The first word of a cmd command: in quotes, or up to a blank or one of & | < >.
std::string CmdWordOf(const std::string& command);

// True when the word is one of cmd's built-in commands, which are no files.
bool IsCmdBuiltIn(const std::string& word);

// The full path cmd finds for a program or script (a name without an extension tried with each
// of .com, .exe, .bat, .cmd); empty when there is none.
std::string FindCmdProgram(const std::string& program);
