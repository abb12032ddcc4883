// What cmd.exe does with "cmd /c ...": its switches, its quote rule, the first word of the
// command, and where cmd finds the script or program it names.
#include <windows.h>

#include <cstring>

#include "check/lookup_names.h"
#include "check/program_lookup.h"

using namespace lookup;

namespace {

// PATHEXT as Windows sets it, for an environment without one.
constexpr char kDefaultPathExt[] = ".COM;.EXE;.BAT;.CMD;.VBS;.VBE;.JS;.JSE;.WSF;.WSH;.MSC";
// cmd opens any file it finds by its full path, long ones included.
constexpr size_t kAnyLength = static_cast<size_t>(-1);

constexpr const char* kBuiltIns[] = {
    "assoc", "break", "call",  "cd",     "chdir",  "cls",   "color",    "copy",  "date",
    "del",   "dir",   "dpath", "echo",   "endlocal", "erase", "exit",   "for",   "ftype",
    "goto",  "if",    "keys",  "md",     "mkdir",  "mklink", "move",    "path",  "pause",
    "popd",  "prompt", "pushd", "rd",    "rem",    "ren",   "rename",   "rmdir", "set",
    "setlocal", "shift", "start", "time", "title", "type",  "ver",      "verify", "vol"};
// After a built-in's name, these end it as cmd reads it: "echo.", "cd\", "echo:".
constexpr char kBuiltInEnds[] = ".:/\\+[]";
// One of these between two quotes makes cmd take the outer quotes off.
constexpr char kQuoteSpecials[] = "&<>()@^|";
// What ends the first word of a command outside quotes.
constexpr char kWordEnds[] = " \t,;=&|<>()";

bool IsIn(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

struct Switches {
  bool found = false;  // /c, /k or /r
  bool keeps = false;  // /k
  bool s = false;      // /s: the old quote rule always
  size_t commandStart = 0;
};

// cmd's switches after its program's name, up to the one that gives the command.
Switches ReadSwitches(const std::string& line, size_t i) {
  Switches switches;
  while (i < line.size()) {
    if (IsBlank(line[i])) {
      ++i;
      continue;
    }
    if (line[i] != '/' || i + 1 >= line.size()) return switches;
    const char letter = static_cast<char>(line[i + 1] | 0x20);
    if (letter == 'c' || letter == 'k' || letter == 'r') {
      switches.found = true;
      switches.keeps = letter == 'k';
      switches.commandStart = i + 2;
      return switches;
    }
    if (letter == 's') switches.s = true;
    // A switch runs to the next blank or '/': "/q", "/v:on", "/t:0a".
    i = NextCharacter(line, i + 1);
    while (i < line.size() && !IsBlank(line[i]) && line[i] != '/') i = NextCharacter(line, i);
  }
  return switches;
}

// The places where cmd looks for a name: only where a name with a path points, or else the
// current folder and then each folder of PATH.
std::vector<PlaceLook> CmdPlaces(const std::string& name, const LookupSurroundings& around) {
  std::vector<PlaceLook> places;
  const NameKind kind = KindOf(name);
  if (HasCharacter(name, '\\') || HasCharacter(name, '/') || HasCharacter(name, ':')) {
    const bool relative = kind == NameKind::Searched || kind == NameKind::CurrentRelative;
    places.push_back({relative ? Place::OutputFolder : Place::AsNamed,
                      relative ? around.outputFolder : "", "", Presence::Absent});
    return places;
  }
  if (!around.noCurrentFolder) {
    places.push_back({Place::OutputFolder, around.outputFolder, "", Presence::Absent});
  }
  for (const std::string& folder : ListEntries(around.path, true)) {
    places.push_back({Place::PathFolder, FullFolder(folder, around), "", Presence::Absent});
  }
  return places;
}

// Looks for a name as cmd does: in each place the name itself when it has an extension, then the
// name with each of PATHEXT's extensions; only a file counts. Returns the full path or "".
std::string FindForCmd(const std::string& name, const LookupSurroundings& around,
                       std::vector<PlaceLook>* places, bool* networkSkipped) {
  *places = CmdPlaces(name, around);
  if (name.empty()) return "";
  const NameKind kind = KindOf(name);
  const std::vector<std::string> extensions =
      ListEntries(around.pathExt.empty() ? kDefaultPathExt : around.pathExt, false);
  std::string found;
  for (PlaceLook& look : *places) {
    if (!found.empty()) {
      look.presence = Presence::NotReached;
      continue;
    }
    const std::string base = ComposedPath(name, kind, look.folder, around);
    look.path = base;
    if (kind == NameKind::Network || IsForeignNetworkPath(base, around)) {
      look.presence = Presence::Network;
      *networkSkipped = true;
      continue;
    }
    std::vector<std::string> paths;
    if (LastPartHasDot(name)) paths.push_back(base);
    for (const std::string& extension : extensions) paths.push_back(base + extension);
    for (const std::string& path : paths) {
      if (PresenceAt(path, kAnyLength) == Presence::File) {
        found = path;
        look.path = path;
        look.presence = Presence::File;
        break;
      }
    }
  }
  return found;
}

// cmd's rule for the quotes of a command that starts with one: they stay when there are exactly
// two, with a blank and none of &<>()@^| between them, around the name of a file cmd would run;
// otherwise the first and the last quote go.
std::string CommandAfterQuoteRule(std::string command, bool oldRuleOnly,
                                  const LookupSurroundings& around) {
  if (command.empty() || command[0] != '"') return command;
  const size_t last = command.rfind('"');
  if (last == 0) return command.substr(1);
  if (!oldRuleOnly && command.find('"', 1) == last) {
    const std::string inside = command.substr(1, last - 1);
    bool blank = false;
    bool special = false;
    for (size_t i = 0; i < inside.size(); i = NextCharacter(inside, i)) {
      blank = blank || IsBlank(inside[i]);
      special = special || IsIn(inside[i], kQuoteSpecials);
    }
    std::vector<PlaceLook> places;
    bool networkSkipped = false;
    if (blank && !special && !FindForCmd(inside, around, &places, &networkSkipped).empty()) {
      return command;
    }
  }
  return command.substr(1, last - 1) + command.substr(last + 1);
}

// The first word of a command as cmd reads it, from i: blanks and '@' before it skipped, quotes
// taken off wherever they stand, '^' giving the character after it as it is. *end is where the
// word ends.
std::string FirstWord(const std::string& command, size_t i, size_t* end) {
  while (i < command.size() && (IsBlank(command[i]) || command[i] == '@')) ++i;
  std::string word;
  bool quoted = false;
  while (i < command.size()) {
    const char c = command[i];
    if (c == '"') {
      quoted = !quoted;
      ++i;
      continue;
    }
    if (!quoted && IsIn(c, kWordEnds)) break;
    if (!quoted && c == '^' && i + 1 < command.size()) ++i;
    const size_t next = NextCharacter(command, i);
    word.append(command, i, next - i);
    i = next;
  }
  *end = i;
  return word;
}

}  // namespace

bool IsCmdBuiltIn(const std::string& word) {
  for (const char* builtIn : kBuiltIns) {
    const size_t length = std::strlen(builtIn);
    if (word.size() < length || !SameAscii(word.substr(0, length), builtIn)) continue;
    if (word.size() == length || IsIn(word[length], kBuiltInEnds)) return true;
  }
  return false;
}

CmdLookup LookUpCmdCommand(const std::string& commandLine, const ProgramLookup& started,
                           const LookupSurroundings& around) {
  CmdLookup result{};
  const std::string program = started.found ? LongFileName(started.fullPath)
                              : started.tried.empty() ? ""
                                                      : FileNameOf(started.tried.front().name);
  result.isCmd = SameAscii(program, "cmd.exe");
  if (!result.isCmd) return result;
  const Switches switches = ReadSwitches(commandLine, started.nameEnd);
  result.hasCommand = switches.found;
  if (!switches.found) return result;
  result.keepsRunning = switches.keeps;
  size_t start = switches.commandStart;
  while (start < commandLine.size() && IsBlank(commandLine[start])) ++start;
  result.command = CommandAfterQuoteRule(commandLine.substr(start), switches.s, around);
  size_t end = 0;
  result.word = FirstWord(result.command, 0, &end);
  result.builtIn = IsCmdBuiltIn(result.word);
  if (result.builtIn && SameAscii(result.word, "call")) {
    result.program = FirstWord(result.command, end, &end);
    // "call :label" jumps inside a script, which "cmd /c" has none of.
    if (!result.program.empty() && result.program[0] == ':') result.program.clear();
  } else if (!result.builtIn) {
    result.program = result.word;
  }
  if (result.program.empty()) return result;
  result.fullPath = FindForCmd(result.program, around, &result.places, &result.networkSkipped);
  return result;
}
