/*
 * Takes command lines apart as text and has SearchPathA look for the files they name, without
 * starting anything. FindStartedProgram answers for the line itself. For a line that starts cmd,
 * CmdCommandOf gives the inner command, CmdWordOf its first word, and FindCmdProgram the file
 * behind that word, unless IsCmdBuiltIn claims it. An empty string means no result. The searches
 * depend on the process's current folder, so that has to be set before they run.
 */
#include "check/programs.h"

#include <windows.h>

#include <algorithm>

#include "check/console.h"
#include "check/folders.h"
#include "check/value_rules.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Lower(std::string text) {
  // Changes A to Z alone, whatever the locale; the names compared with the result are plain ASCII.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return text;
}

// The first word and what follows it.
std::string FirstWord(const std::string& text, size_t* end, const char* stops) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  std::string word;
  // A quoted word may hold blanks and ignores stops; without a closing quote it takes the rest of
  // the text. *end counts from the start of text, leading blanks included: two blanks, then "a b"
  // in quotes, give 7.
  if (i < text.size() && text[i] == '"') {
    const size_t close = text.find('"', i + 1);
    word = text.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
    *end = close == std::string::npos ? text.size() : close + 1;
    return word;
  }
  size_t j = i;
  while (j < text.size() && !IsBlank(text[j]) && std::string(stops).find(text[j]) == std::string::npos)
    ++j;
  *end = j;
  return text.substr(i, j - i);
}

// The file name part of a path.
std::string FileName(const std::string& path) {
  // The colon counts too, so C:cmd gives cmd.
  const size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Search(const std::string& program, const char* extension) {
  char found[MAX_PATH];
  const DWORD length = SearchPathA(nullptr, program.c_str(), extension, MAX_PATH, found, nullptr);
  // A result of MAX_PATH or more is the size needed, not a length, and found then holds no path.
  if (length == 0 || length >= MAX_PATH) return "";
  return IsFile(WideFromAnsi(found)) ? found : "";
}

}  // namespace

FoundProgram FindStartedProgram(const std::string& commandLine) {
  size_t end = 0;
  const std::string first = FirstWord(commandLine, &end, "");
  const FoundProgram program{first, first.empty() ? "" : Search(first, ".exe")};
  const size_t start = commandLine.find_first_not_of(" \t");
  // A quoted name is the one candidate, so there is no longer start to try; a blank line also ends
  // here, with both fields empty.
  if (!program.path.empty() || start == std::string::npos || commandLine[start] == '"') {
    return program;
  }
  // Unquoted, "C:\Program Files\x.exe" is tried as "C:\Program", then as the longer name.
  size_t stop = end;
  // For C:\Program Files\x.exe -a, stop begins at 10; the next word runs from 11 to 22, so the
  // first 22 characters are tried. Cutting from the line itself keeps the blanks as typed.
  while (stop < commandLine.size()) {
    const size_t next = commandLine.find_first_not_of(" \t", stop);
    if (next == std::string::npos) break;
    stop = commandLine.find_first_of(" \t", next);
    if (stop == std::string::npos) stop = commandLine.size();
    const std::string longer = commandLine.substr(start, stop - start);
    const std::string found = Search(longer, ".exe");
    if (!found.empty()) return {longer, found};
  }
  return program;
}

std::string CmdCommandOf(const std::string& commandLine) {
  size_t end = 0;
  const std::string program = Lower(FileName(FirstWord(commandLine, &end, "")));
  if (program != "cmd" && program != "cmd.exe") return "";
  // Switches up to /c or /k; what follows is the command.
  for (;;) {
    size_t next = 0;
    const std::string rest = commandLine.substr(end);
    const std::string word = Lower(FirstWord(rest, &next, ""));
    if (word.empty()) return "";
    // next counts within rest, so it is added to end to stay an offset into commandLine.
    end += next;
    if (word == "/c" || word == "/k") break;
    if (word[0] != '/') return "";
  }
  std::string command = commandLine.substr(end);
  // With nothing but blanks left, the search gives npos and erase empties the command.
  command.erase(0, command.find_first_not_of(" \t"));
  // cmd keeps the quotes only around a lone quoted program name; otherwise it takes off the first
  // quote and the last one.
  if (!command.empty() && command[0] == '"' && std::count(command.begin(), command.end(), '"') != 2) {
    // For example, ""x y.bat" 1" has four quotes and becomes "x y.bat" 1, the inner pair staying.
    const size_t last = command.rfind('"');
    command = command.substr(1, last - 1) + command.substr(last + 1);
  }
  return command;
}

std::string CmdWordOf(const std::string& command) {
  size_t end = 0;
  // The stops end the word at an operator without a blank: dir>list gives dir.
  return FirstWord(command, &end, "&|<>");
}

bool IsCmdBuiltIn(const std::string& word) {
  // Entries must be lower case, since the word is folded before an exact comparison.
  static const char* const kBuiltIns[] = {
      "assoc", "break", "call",    "cd",       "chdir", "cls",   "color", "copy",  "date",
      "del",   "dir",   "echo",    "endlocal", "erase", "exit",  "for",   "ftype", "goto",
      "if",    "md",    "mkdir",   "mklink",   "move",  "path",  "pause", "popd",  "prompt",
      "pushd", "rd",    "rem",     "ren",      "rename", "rmdir", "set",  "setlocal", "shift",
      "start", "time",  "title",   "type",     "ver",   "verify", "vol"};
  const std::string lower = Lower(word);
  for (const char* builtIn : kBuiltIns) {
    if (lower == builtIn) return true;
  }
  return false;
}

std::string FindCmdProgram(const std::string& program) {
  if (program.empty()) return "";
  // Only the file name is tested, so a dot in a folder name does not count as an extension.
  if (HasExtension(FileName(program))) return Search(program, nullptr);
  for (const char* extension : {".com", ".exe", ".bat", ".cmd"}) {
    const std::string found = Search(program, extension);
    if (!found.empty()) return found;
  }
  return "";
}
