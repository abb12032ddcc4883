/*
 * Writes a shipped preset into a folder as its settings file, or lists the presets there are. The
 * run settles the preset, the folder, the ffmpeg folder and the adapted bytes first, and refuses
 * before it has touched the disk if one of them fails. Only then are competing settings files held
 * aside, the preset written and the held files given lasting names, in that order, since a failure
 * up to the write has to be undone. A successful write ends with the ordinary check of the folder,
 * whose findings decide the exit code.
 */
#include "check/init.h"

#include <windows.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "check/check.h"
#include "check/console.h"
#include "check/folders.h"
#include "check/presets.h"
#include "check/replace_file.h"
#include "common/text.h"
#include "engine/settings.h"

namespace {

// Returns the exit code so that a caller can print the reason and leave in one statement.
int Refuse(const std::wstring& text) {
  SayWide(WideFromAnsi(CheckName() + " init: ") + text, Channel::Err);
  return kUsageExit;
}

// Every name the plug-in's search finds there, the one it reads first.
std::vector<std::wstring> SettingsMatches(const std::wstring& folder) {
  // Stays empty both when nothing matches and when the search cannot start, so callers treat the
  // two alike.
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + WideFromAnsi(kSettingsPattern)).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileW has already filled in the first match, so it is stored before the next one is
  // asked for.
  do names.emplace_back(found.cFileName);
  while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

// Every file held aside gets its name back; says what could not, which then is not as it was.
int RefuseAfterPuttingBack(std::vector<SetAside>* held, const std::wstring& why) {
  // Collects only the failures. "Nothing is changed" is added to the reason just when this is
  // still empty, so the message never claims it while a file sits under another name.
  std::wstring stuck;
  for (SetAside& aside : *held) {
    if (!PutBack(&aside)) {
      stuck += L"; \"" + aside.path + L"\" could not take its name back (" +
               ErrorText(aside.error) + L") and is kept as " + aside.keptAs;
    }
  }
  return Refuse(why + (stuck.empty() ? L"; nothing is changed" : stuck));
}

bool SameName(const std::wstring& a, const std::wstring& b) {
  return _wcsicmp(a.c_str(), b.c_str()) == 0;
}

// The folder of ffmpeg.exe as given, or as the folder of ffmpeg.exe itself; "" for another file.
std::wstring FfmpegFolder(const std::wstring& given) {
  const std::wstring path = FullFolderPath(given);
  // Whatever is not an existing file counts as a folder, even a path that does not exist; its
  // existence is not tested here.
  if (!IsFile(path)) return WithBackslash(path);
  const size_t slash = path.find_last_of(L'\\');
  if (slash == std::wstring::npos || !SameName(path.substr(slash + 1), L"ffmpeg.exe")) return L"";
  // Keeps the final backslash: for C:\ff\bin\ffmpeg.exe the last one is at 9, and the first 10
  // characters are C:\ff\bin\.
  return path.substr(0, slash + 1);
}

// Says so when the preset is meant for the other plug-in, with what its notes say of this one.
void NoteOtherPlugin(const ShippedPreset& preset) {
  const PresetPlugin* meant = PresetMeantFor(preset);
  const GenerationView& self = ThisGeneration();
  // A preset with no particular plug-in recorded passes silently, as does one meant for this
  // plug-in.
  if (meant == nullptr || std::string_view(meant->name) == self.pluginName) return;
  const std::string note = PresetNoteOn(preset, self.pluginName);
  Say("note: this preset is meant for " + std::string(meant->file) + ", the " + meant->words +
      ", not for " + self.pluginFile + ", which " + CheckName() + " checks" +
      (note.empty() ? "" : "; its notes say: \"" + note + "\""));
}

}  // namespace

int RunList() {
  Say(CheckName() + " init FOLDER --preset NAME --ffmpeg DIR writes one of these:");
  // The longest name sets the column: with names of 4 and 9 characters, the shorter gets 5 blanks.
  size_t width = 0;
  for (int i = 0; i < kShippedPresetCount; ++i) {
    width = std::max(width, PresetName(kShippedPresets[i]).size());
  }
  for (int i = 0; i < kShippedPresetCount; ++i) {
    const ShippedPreset& preset = kShippedPresets[i];
    std::string name = PresetName(preset);
    name.resize(width, ' ');
    Say("  " + name + "  " + PresetDescription(preset));
  }
  return kCleanExit;
}

int RunInit(const CheckOptions& options) {
  const ShippedPreset* preset = FindPreset(ToUtf8(options.preset));
  if (preset == nullptr) {
    return Refuse(L"no preset is named \"" + options.preset + L"\" (init --list shows them)");
  }
  const std::wstring folder = WithBackslash(FullFolderPath(options.folder));
  if (!IsFolder(folder)) return Refuse(L"the folder " + folder + L" does not exist");
  const std::wstring dirWide = FfmpegFolder(options.ffmpegDir);
  if (dirWide.empty()) {
    return Refuse(L"--ffmpeg names the file " + FullFolderPath(options.ffmpegDir) +
                  L": give the folder of ffmpeg.exe, or ffmpeg.exe itself");
  }
  std::string dir;
  if (!AnsiFromWide(dirWide, &dir)) {
    return Refuse(L"the ffmpeg folder " + dirWide + L" has characters that the ANSI code page " +
                  std::to_wstring(GetACP()) + L" lacks, so the plug-in could not name it");
  }
  const std::vector<std::wstring> matches = SettingsMatches(folder);
  // Without --force a single match is enough to stop, even one whose name differs from the
  // preset's.
  if (!matches.empty() && !options.force) {
    return Refuse(folder + L" already holds the settings file \"" + matches.front() +
                  L"\": nothing is written (--force replaces it, keeping it under a name the " +
                  L"plug-in does not read)");
  }
  std::string bytes;
  std::string problem;
  // The bytes are made in memory before any file is moved, so a failure here needs nothing put
  // back.
  if (!AdaptPreset(*preset, dir, &bytes, &problem)) {
    return Refuse(WideFromAnsi(problem) + L"; nothing is changed");
  }
  // A match of the same name, in any letter case, is the file that is replaced.
  std::wstring name = WideFromAnsi(preset->fileName);
  for (const std::wstring& match : matches) {
    if (SameName(match, name)) name = match;
  }
  // Every other file the plug-in could take first is held aside before the preset is written,
  // and given its name back if anything fails, so that the preset is the only match or nothing
  // changes.
  std::vector<SetAside> others;
  for (const std::wstring& match : matches) {
    if (SameName(match, name)) continue;
    SetAside aside;
    if (!HoldAside(folder + match, &aside)) {
      return RefuseAfterPuttingBack(&others, L"cannot move \"" + match + L"\" out of the way, to " +
                                                 HeldPath(aside.path) + L" (" +
                                                 ErrorText(aside.error) + L")");
    }
    // Added only once the move has succeeded, so putting back deals with just the files that were
    // really moved.
    others.push_back(aside);
  }
  const std::wstring target = folder + name;
  ReplaceOutcome written;
  if (!ReplaceFileKeepingPrevious(target, bytes, &written)) {
    return RefuseAfterPuttingBack(&others,
                                  L"cannot write " + target + L": " + ReplaceFailureText(written));
  }
  SayWide(L"wrote " + target + L", with the ffmpeg folder " + dirWide);
  if (!written.previous.empty()) {
    SayWide(L"kept the previous \"" + name + L"\" " +
            KeptAsText(written.previous, written.replacedOlder));
  }
  // The write itself succeeded here, so this is a remark in brackets and not a refusal.
  if (written.failedAt == ReplaceStep::NamePrevious) {
    SayWide(L"(" + ReplaceFailureText(written) + L")");
  }
  // Left until the preset is in place, because up to then these files might still have had to be
  // put back.
  for (SetAside& aside : others) {
    const std::wstring match = aside.path.substr(folder.size());
    const bool named = KeepHeld(&aside);
    SayWide(L"kept \"" + match + L"\", which the plug-in could have read instead, " +
            KeptAsText(aside.keptAs, aside.replacedOlder));
    if (!named) {
      SayWide(L"(it could not take the name " + PreviousPath(aside.path) + L": " +
              ErrorText(aside.error) + L")");
    }
  }
  NoteOtherPlugin(*preset);
  Say("");
  CheckState state;
  RunCheck(folder, options.saveName, options.numbers, &state);
  PrintCheck(state);
  // The warnings code means that the check found something; the preset has been written either
  // way.
  return state.findings.empty() ? kCleanExit : kWarningsExit;
}
