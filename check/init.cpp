#include "check/init.h"

#include <windows.h>

#include <algorithm>

#include "check/check.h"
#include "check/console.h"
#include "check/folders.h"
#include "check/presets.h"
#include "common/text.h"
#include "engine/settings.h"

namespace {

int Refuse(const std::wstring& text) {
  SayWide(WideFromAnsi(CheckName() + " init: ") + text, Channel::Err);
  return kUsageExit;
}

// The first file the plug-in would read there, or "".
std::wstring ExistingSettings(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + WideFromAnsi(kSettingsPattern)).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return L"";
  FindClose(search);
  return found.cFileName;
}

bool WriteNewFile(const std::wstring& path, const std::string& bytes, bool replace) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                            replace ? CREATE_ALWAYS : CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  const BOOL closed = CloseHandle(file);
  return ok && closed && written == bytes.size();
}

}  // namespace

int RunList() {
  Say(CheckName() + " init FOLDER --preset NAME --ffmpeg DIR writes one of these:");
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
  const std::wstring dirWide = WithBackslash(FullFolderPath(options.ffmpegDir));
  std::string dir;
  if (!AnsiFromWide(dirWide, &dir)) {
    return Refuse(L"the ffmpeg folder " + dirWide + L" has characters that the ANSI code page " +
                  std::to_wstring(GetACP()) + L" lacks, so the plug-in could not name it");
  }
  const std::wstring existing = ExistingSettings(folder);
  if (!existing.empty() && !options.force) {
    return Refuse(folder + L" already holds the settings file \"" + existing +
                  L"\": nothing is written (--force writes the preset beside it, replacing a file "
                  L"of the same name)");
  }
  std::string bytes;
  std::string problem;
  if (!AdaptPreset(*preset, dir, &bytes, &problem)) return Refuse(WideFromAnsi(problem));
  const std::wstring target = folder + WideFromAnsi(preset->fileName);
  if (!WriteNewFile(target, bytes, options.force)) return Refuse(L"cannot write " + target);
  SayWide(L"wrote " + target + L", with the ffmpeg folder " + dirWide);
  Say("");
  CheckState state;
  RunCheck(folder, options.saveName, options.numbers, &state);
  PrintCheck(state);
  return state.findings.empty() ? kCleanExit : kWarningsExit;
}
