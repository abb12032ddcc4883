#include "check/program_lookup.h"

#include <windows.h>

#include "check/lookup_names.h"

using namespace lookup;

namespace {

// CreateProcess looks a name up into a buffer of MAX_PATH characters, the terminating one
// included; a file with a longer full path is met but not started.
constexpr size_t kLongestProgramPath = MAX_PATH - 1;
// The largest environment variable Windows holds, its end included.
constexpr DWORD kEnvironmentValueSize = 32767;

std::string EnvironmentValue(const char* name, bool* isSet) {
  std::string value(kEnvironmentValueSize, '\0');
  SetLastError(ERROR_SUCCESS);
  const DWORD length = GetEnvironmentVariableA(name, value.data(), kEnvironmentValueSize);
  *isSet = length > 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND;
  value.resize(length < kEnvironmentValueSize ? length : 0);
  return value;
}

void AddPlace(std::vector<PlaceLook>* places, Place place, const std::string& folder) {
  places->push_back({place, folder, "", Presence::Absent});
}

// Where CreateProcess looks for a name, in its order, before anything is looked at.
std::vector<PlaceLook> ProgramPlaces(const std::string& name, NameKind kind,
                                     const LookupSurroundings& around) {
  std::vector<PlaceLook> places;
  if (kind == NameKind::CurrentRelative) {
    AddPlace(&places, Place::OutputFolder, around.outputFolder);
    return places;
  }
  if (kind != NameKind::Searched) {
    AddPlace(&places, Place::AsNamed, "");
    return places;
  }
  places.push_back({Place::EditorFolder, "", "", Presence::Unknown});
  // The variable leaves out the current folder only for a name without a backslash.
  if (!around.noCurrentFolder || HasCharacter(name, '\\')) {
    AddPlace(&places, Place::OutputFolder, around.outputFolder);
  }
  AddPlace(&places, Place::SystemFolder, around.systemFolder);
  AddPlace(&places, Place::System16Folder, around.system16Folder);
  AddPlace(&places, Place::WindowsFolder, around.windowsFolder);
  for (const std::string& folder : ListEntries(around.path, false)) {
    AddPlace(&places, Place::PathFolder, FullFolder(folder, around));
  }
  return places;
}

// One name as CreateProcess looks it up: the first place that has a file or a folder of that
// name ends the search, and only a file whose full path fits is taken.
Candidate LookUpCandidate(const std::string& start, const LookupSurroundings& around,
                          std::vector<PlaceLook>* places, bool* networkSkipped) {
  const std::string name = LastPartHasDot(start) ? start : start + ".exe";
  const NameKind kind = KindOf(start);
  *places = ProgramPlaces(name, kind, around);
  Candidate candidate{name, kind == NameKind::Network ? Presence::Network : Presence::Absent, ""};
  bool met = false;
  for (PlaceLook& look : *places) {
    if (met) {
      look.presence = Presence::NotReached;
      continue;
    }
    if (look.place == Place::EditorFolder) continue;
    look.path = ComposedPath(name, kind, look.folder, around);
    if (kind == NameKind::Network || IsForeignNetworkPath(look.path, around)) {
      look.presence = Presence::Network;
      *networkSkipped = true;
      continue;
    }
    look.presence = PresenceAt(look.path, kLongestProgramPath);
    if (look.presence != Presence::Absent) {
      met = true;
      candidate.outcome = look.presence;
      candidate.path = look.path;
    }
  }
  return candidate;
}

bool IsScriptName(const std::string& path) {
  const std::string name = FileNameOf(path);
  const size_t dot = name.rfind('.');
  return dot != std::string::npos &&
         (SameAscii(name.substr(dot), ".bat") || SameAscii(name.substr(dot), ".cmd"));
}

// The first start longer than the one ending at taken that names a program, where it is found.
std::string PassedOver(const std::string& commandLine, const std::vector<size_t>& ends,
                       size_t taken, const LookupSurroundings& around) {
  for (const size_t end : ends) {
    if (end <= taken) continue;
    std::vector<PlaceLook> places;
    bool networkSkipped = false;
    const Candidate candidate =
        LookUpCandidate(commandLine.substr(0, end), around, &places, &networkSkipped);
    if (candidate.outcome == Presence::File) return candidate.path;
    if (candidate.outcome == Presence::Network) break;
  }
  return "";
}

}  // namespace

LookupSurroundings SurroundingsOf(const std::string& outputFolder) {
  LookupSurroundings around;
  around.outputFolder = FolderPath(outputFolder);
  bool isSet = false;
  around.path = EnvironmentValue("PATH", &isSet);
  around.pathExt = EnvironmentValue("PATHEXT", &isSet);
  EnvironmentValue("NoDefaultCurrentDirectoryInExePath", &isSet);
  around.noCurrentFolder = isSet;
  char folder[MAX_PATH];
  const UINT system = GetSystemDirectoryA(folder, MAX_PATH);
  around.systemFolder = FolderPath(system > 0 && system < MAX_PATH ? folder : "");
  const UINT windows = GetWindowsDirectoryA(folder, MAX_PATH);
  around.windowsFolder = FolderPath(windows > 0 && windows < MAX_PATH ? folder : "");
  around.system16Folder = around.windowsFolder + "System\\";
  return around;
}

const char* PlaceName(Place place) {
  switch (place) {
    case Place::EditorFolder:
      return "the editor's program folder (unknown to the check)";
    case Place::OutputFolder:
      return "the output folder";
    case Place::SystemFolder:
      return "the system folder";
    case Place::System16Folder:
      return "the 16-bit system folder";
    case Place::WindowsFolder:
      return "the Windows folder";
    case Place::PathFolder:
      return "a folder of PATH";
    case Place::AsNamed:
      break;
  }
  return "the path as the command line names it";
}

ProgramLookup LookUpProgram(const std::string& commandLine, const LookupSurroundings& around) {
  ProgramLookup result{};
  result.foundAt = Place::AsNamed;
  // Where each name that CreateProcess tries ends: at the closing quote (the rest of the line
  // when there is none), or at each blank in turn and at last at the end of the line.
  std::vector<size_t> ends;
  const size_t nameStart = !commandLine.empty() && commandLine[0] == '"' ? 1 : 0;
  if (nameStart == 1) {
    size_t close = 1;
    while (close < commandLine.size() && commandLine[close] != '"') {
      close = NextCharacter(commandLine, close);
    }
    ends.push_back(close);
  } else {
    for (size_t i = 0; i < commandLine.size(); i = NextCharacter(commandLine, i)) {
      if (IsBlank(commandLine[i])) ends.push_back(i);
    }
    ends.push_back(commandLine.size());
  }
  result.named = commandLine.substr(nameStart, ends.front() - nameStart);
  if (result.named.empty() && nameStart == 0) {
    // A line that begins with a blank: its first word names the program to the reader.
    const size_t word = commandLine.find_first_not_of(" \t");
    if (word != std::string::npos) {
      result.named = commandLine.substr(word, commandLine.find_first_of(" \t", word) - word);
    }
  }
  result.nameEnd = ends.front() + (nameStart == 1 && ends.front() < commandLine.size() ? 1 : 0);
  std::vector<PlaceLook> firstPlaces;
  for (const size_t end : ends) {
    const std::string start = commandLine.substr(nameStart, end - nameStart);
    if (start.empty()) continue;
    std::vector<PlaceLook> places;
    const Candidate candidate = LookUpCandidate(start, around, &places, &result.networkSkipped);
    const NameKind kind = KindOf(start);
    if (kind == NameKind::Searched ||
        (kind == NameKind::DriveRelative && !OnOutputDrive(start, around))) {
      result.dependsOnEditor = true;
    }
    result.tried.push_back(candidate);
    if (result.tried.size() == 1) firstPlaces = places;
    if (candidate.outcome == Presence::File) {
      result.found = true;
      result.fullPath = candidate.path;
      result.places = places;
      if (nameStart == 0) result.nameEnd = end;
      for (const PlaceLook& look : places) {
        if (look.presence == Presence::File) result.foundAt = look.place;
      }
      result.passedOver = PassedOver(commandLine, ends, end, around);
      break;
    }
    // Every longer start names the same server, which only the export asks.
    if (candidate.outcome == Presence::Network) break;
  }
  if (!result.found) {
    result.places = firstPlaces;
    return result;
  }
  result.isFfmpeg = SameAscii(LongFileName(result.fullPath), "ffmpeg.exe");
  result.isScript = IsScriptName(result.fullPath);
  return result;
}
