// The folder section: the save path and folder as the plug-in takes them, which settings file it
// reads, and the files beside it that look meant as one.
#include <windows.h>

#include "check/look_alikes.h"
#include "check/report.h"
#include "check/shown.h"
#include "check/text.h"

namespace {

// Entering the output folder has to come first, because the answer is simply the process's current
// directory. The result is the full path as Windows holds it, whatever form the save path had, and
// the other sections append bare file names to it, hence the final backslash.
std::string CurrentFolder() {
  // Asked for its size first: under a double-byte code page a folder of fewer than MAX_PATH
  // characters can take more than MAX_PATH bytes.
  std::string folder(GetCurrentDirectoryA(0, nullptr), '\0');
  // The first call counts the terminating null, this one leaves it out: for "C:\out" they give 7
  // and 6.
  const DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(folder.size()), folder.data());
  // Success is therefore strictly below the buffer size. A failure (0), or a folder that outgrew
  // the buffer between the calls (the size needed), leaves an empty string instead of stray nulls.
  folder.resize(length < folder.size() ? length : 0);
  // A double-byte character's trail byte can be a backslash.
  if (!EndsWithSeparator(folder.c_str())) folder += '\\';
  return folder;
}

std::string CodePage() { return "the ANSI code page " + std::to_string(GetACP()); }

// False when the plug-in has no usable path or cannot enter its folder.
bool ReportSavePath(CheckState* state) {
  // The capacity includes the terminating null, which is why the message below gives one byte less
  // as the longest path.
  char path[kTextCapacity];
  if (!ThisGeneration().savePath(state->savePath, path)) {
    LineWide(state, L"save path: " + state->savePath);
    Warn(state, FindingKind::UnusableSavePath,
         "the plug-in cannot use this folder: it finds no usable save path (one longer than " +
             std::to_string(kTextCapacity - 1) + " bytes in " + CodePage() +
             ", or with characters that code page lacks), so an export here reads no settings "
             "and writes nothing");
    return false;
  }
  Line(state, "save path: " + Quoted(path) + ", as the plug-in reads it");
  // Converting back to UTF-16 shows whether anything was lost: a character replaced on the way to
  // ANSI no longer equals the user's. This only warns, and the altered path is the one used from
  // here on.
  if (WideFromAnsi(path) != state->savePath) {
    Warn(state, FindingKind::SavePathLookAlike,
         "the save path has characters that " + CodePage() + " lacks: the plug-in reads it as " +
             Quoted(path));
  }
  SplitSavePath(path, &state->names);
  const ExportNames& names = state->names;
  // The same call the plug-in made: it succeeds again exactly when the plug-in's did.
  if (names.outputDir[0] == '\0' || !SetCurrentDirectoryA(names.outputDir)) {
    Line(state, "output folder: " + Quoted(names.outputDir) + ", cannot be entered");
    Warn(state, FindingKind::FolderNotEntered,
         "the plug-in cannot use this folder: it cannot enter " + Quoted(names.outputDir) +
             ", so an export reads the settings file and writes its log and outputs in whatever "
             "folder the editor is in");
    return false;
  }
  // Read only after SetCurrentDirectoryA has succeeded. The process stays in that folder, so later
  // relative lookups start there too.
  state->folder = CurrentFolder();
  Line(state, "output folder: " + Quoted(names.outputDir));
  Line(state, "base name: " + Quoted(names.baseName) +
                  " (the file name chosen in the save dialog, without its extension)");
  return true;
}

// Builds the middle of a sentence, so callers supply the verb: "takes" for a search, "opens" for a
// file. It compares nothing itself.
std::string TooLongForWindows(size_t length, const char* does) {
  return std::to_string(length) + " characters, more than the " + std::to_string(kLongestPath) +
         " that Windows " + does;
}

void ReportLookAlikes(CheckState* state) {
  const SettingsChoice& choice = state->choice;
  // Collects the names that do match the pattern, whether chosen, ignored or out of reach. The
  // list must be complete before FindLookAlikes gets it below.
  std::vector<std::string> matches = choice.ignored;
  if (choice.found) matches.push_back(choice.name);
  for (const std::string& name : choice.outOfReach) {
    matches.push_back(name);
    Warn(state, FindingKind::LookAlikeFile,
         Quoted(name) + " matches " + kSettingsPattern + ", but the plug-in's search here names " +
             TooLongForWindows(choice.searchLength, "takes") + ": neither plug-in reads it");
  }
  for (const std::string& name : FindLookAlikes(state->folder, matches)) {
    Warn(state, FindingKind::LookAlikeFile,
         Quoted(name) + " looks like a settings file, but its name does not match " +
             kSettingsPattern + ": neither plug-in reads it");
  }
}

}  // namespace

// Each step needs the one before: ReportSavePath enters the folder and fills state->folder, which
// the choice and the read then use. Every early return has already added a finding that says why,
// and state->opened stays false on all of them.
bool ReportFolder(CheckState* state, std::string* bytes) {
  if (!ReportSavePath(state)) return false;
  state->choice = ChooseSettingsFile(state->folder);
  // Comes before the returns below, so that a user whose only settings file is misnamed still sees
  // that file mentioned beside the "none found" warning.
  ReportLookAlikes(state);
  const SettingsChoice& choice = state->choice;
  const std::string& folder = state->folder;
  // Has to precede the plain not-found case, which is true here as well and would hide the real
  // cause, the folder's length.
  if (!choice.found && choice.searchLength > kLongestPath) {
    Line(state, "settings file: none found, the plug-in's search names " +
                    TooLongForWindows(choice.searchLength, "takes"));
    Warn(state, FindingKind::NoSettingsFile,
         "no settings file that the plug-in finds: its search here names " +
             TooLongForWindows(choice.searchLength, "takes") +
             ", so an export into this folder starts nothing, writes nothing and still reports "
             "success, whatever settings file it holds; use a shorter folder");
    return false;
  }
  if (!choice.found) {
    Line(state, std::string("settings file: none matches ") + kSettingsPattern + " in " + folder);
    Warn(state, FindingKind::NoSettingsFile,
         std::string("no settings file: nothing here matches ") + kSettingsPattern +
             ", so an export into this folder starts nothing, writes nothing and still reports "
             "success");
    return false;
  }
  // Returns before the loop over choice.ignored, so other matching names get no warning of their
  // own here.
  if (choice.isFolder) {
    Line(state, "settings file: " + Quoted(choice.name) + " in " + folder + " is a folder");
    Warn(state, FindingKind::SettingsIsFolder,
         Quoted(choice.name) + " is a folder named like a settings file, and the plug-in takes "
         "the first name that matches " + kSettingsPattern + ": it cannot read a folder, so an "
         "export here reads no settings, starts nothing and still reports success; rename or "
         "move that folder");
    return false;
  }
  state->opened = ReadSettingsBytes(folder + choice.name, bytes, &state->cutShort);
  if (!state->opened) {
    Line(state, "settings file: " + Quoted(choice.name) + " in " + folder + ", cannot be opened");
    // Counted in UTF-16 units, not bytes: 100 double-byte characters take 200 bytes but count as
    // 100. The length is given as the cause only when it exceeds the limit; otherwise the message
    // names no cause.
    const size_t length = WideFromAnsi(folder + choice.name).size();
    Warn(state, FindingKind::SettingsNotOpened,
         "the settings file " + Quoted(choice.name) + " cannot be opened" +
             (length > kLongestPath
                  ? ": its full path is " + TooLongForWindows(length, "opens") + ", so every"
                  : std::string(": every")) +
             " slot is empty and no job runs");
    return false;
  }
  Line(state, "settings file: " + Quoted(choice.name) + " in " + folder);
  if (state->cutShort) {
    // Shifting by 20 bits turns bytes into whole megabytes, rounding down: 3145728 becomes 3.
    Line(state, "  the file is larger than " + std::to_string(kMostScannedBytes >> 20) +
                    " MB: only that much of it is looked at");
  }
  // Reached only once the chosen file has been opened, so the claim that it is the one read holds.
  for (const std::string& other : choice.ignored) {
    Warn(state, FindingKind::SecondSettingsFile,
         Quoted(other) + " also matches " + kSettingsPattern + " and is ignored: only " +
             Quoted(choice.name) + " is read");
  }
  return true;
}
