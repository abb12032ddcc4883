#include "check/presets.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "check/file_lines.h"
#include "engine/limits.h"
#include "engine/settings.h"

namespace {

constexpr std::string_view kPresetExtension = ".txt";

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return text;
}

std::string_view BytesOf(const ShippedPreset& preset) {
  return {reinterpret_cast<const char*>(preset.bytes), preset.size};
}

void ReplaceAll(std::string* text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (size_t at = text->find(from); at != std::string::npos; at = text->find(from, at + to.size())) {
    text->replace(at, from.size(), to);
  }
}

}  // namespace

std::string PresetName(const ShippedPreset& preset) {
  std::string name = preset.fileName;
  const std::string_view pattern = kSettingsPattern;
  const std::string lead = Lower(std::string(pattern.substr(0, pattern.find('*'))));
  if (Lower(name.substr(0, lead.size())) == lead) name.erase(0, lead.size());
  if (!name.empty() && name[0] == '-') name.erase(0, 1);
  if (name.size() >= kPresetExtension.size() &&
      Lower(name.substr(name.size() - kPresetExtension.size())) == kPresetExtension) {
    name.erase(name.size() - kPresetExtension.size());
  }
  return name.empty() ? preset.fileName : name;
}

std::string PresetDescription(const ShippedPreset& preset) {
  std::string text;
  for (const FileLine& line : SplitFileLines(BytesOf(preset))) {
    if (!IsCommentLine(line.text.c_str())) break;
    std::string note = line.text.substr(1);
    note.erase(0, note.find_first_not_of(' '));
    if (note.empty()) break;
    if (!text.empty()) text += ' ';
    text += note;
    // The sentence ends at a dot before a blank or at the end of a line.
    for (size_t dot = text.find('.'); dot != std::string::npos; dot = text.find('.', dot + 1)) {
      if (dot + 1 == text.size() || text[dot + 1] == ' ') return text.substr(0, dot + 1);
    }
  }
  return text;
}

const ShippedPreset* FindPreset(const std::string& name) {
  const std::string wanted = Lower(name);
  for (int i = 0; i < kShippedPresetCount; ++i) {
    const ShippedPreset& preset = kShippedPresets[i];
    if (wanted == Lower(PresetName(preset)) || wanted == Lower(preset.fileName)) return &preset;
  }
  return nullptr;
}

bool AdaptPreset(const ShippedPreset& preset, const std::string& dir, std::string* bytes,
                 std::string* problem) {
  std::vector<FileLine> lines = SplitFileLines(BytesOf(preset));
  std::string example;  // the preset's own encoderDir, which its post-command repeats
  int valueLine = 0;
  for (FileLine& line : lines) {
    if (IsCommentLine(line.text.c_str())) continue;
    if (valueLine == kEncoderDirSlot) {
      example = line.text;
      line.text = dir;
    } else if (valueLine == kPostCommandSlot) {
      ReplaceAll(&line.text, example, dir);
    }
    if (line.text.size() > static_cast<size_t>(kTextCapacity - 1)) {
      *problem = "value line " + std::to_string(valueLine + 1) + " would be " +
                 std::to_string(line.text.size()) + " bytes long, and the plug-in reads at most " +
                 std::to_string(kTextCapacity - 1) + ": choose a shorter ffmpeg folder";
      return false;
    }
    ++valueLine;
  }
  bytes->clear();
  for (const FileLine& line : lines) *bytes += line.text + line.end;
  return true;
}
