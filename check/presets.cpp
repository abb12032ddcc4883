#include "check/presets.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "check/file_lines.h"
#include "check/settings_edit.h"
#include "check/shown.h"
#include "engine/settings.h"
#include "host32/names.h"
#include "host64/names.h"

namespace {

constexpr std::string_view kPresetExtension = ".txt";

// The notes name the plug-ins by their width.
constexpr PresetPlugin kPlugins[] = {
    {Host32Names::kPluginName, Host32Names::kPluginFile, "32-bit plug-in"},
    {Host64Names::kPluginName, Host64Names::kPluginFile, "64-bit plug-in"},
};

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return text;
}

// A view of the preset's own bytes, not a copy; its end comes from size, not from a terminating
// null.
std::string_view BytesOf(const ShippedPreset& preset) {
  return {reinterpret_cast<const char*>(preset.bytes), preset.size};
}

void ReplaceAll(std::string* text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (size_t at = text->find(from); at != std::string::npos;
       at = text->find(from, at + to.size())) {
    text->replace(at, from.size(), to);
  }
}

// The notes at the preset's top up to the first empty one, as one text.
std::string OpeningNotes(const ShippedPreset& preset) {
  std::string text;
  for (const FileLine& line : SplitFileLines(BytesOf(preset))) {
    if (!IsCommentLine(line.text.c_str())) break;
    std::string note = line.text.substr(1);
    // A note of blanks alone gives npos here, which erases it all, so it ends the notes just like
    // an empty one.
    note.erase(0, note.find_first_not_of(' '));
    if (note.empty()) break;
    if (!text.empty()) text += ' ';
    text += note;
  }
  return text;
}

// Its sentences: each ends at a dot before a blank or at the end.
std::vector<std::string> Sentences(const std::string& text) {
  std::vector<std::string> sentences;
  size_t start = 0;
  for (size_t dot = text.find('.'); dot != std::string::npos; dot = text.find('.', dot + 1)) {
    // In "Uses ffmpeg.exe. Fast." the dot at 11 is passed over because a letter follows; the one
    // at 15 ends the sentence, and the next starts at 17, past the blank.
    if (dot + 1 == text.size() || text[dot + 1] == ' ') {
      sentences.push_back(text.substr(start, dot + 1 - start));
      start = dot + 2;
    }
  }
  // Text after the last closing dot still counts as a sentence. After a final dot start lies
  // beyond the end, so nothing is added.
  if (start < text.size()) sentences.push_back(text.substr(start));
  return sentences;
}

}  // namespace

// Only the first sentence counts, and it is lower-cased because the words in kPlugins are. A later
// mention of a plug-in does not restrict the preset.
const PresetPlugin* PresetMeantFor(const ShippedPreset& preset) {
  const std::vector<std::string> sentences = Sentences(OpeningNotes(preset));
  if (sentences.empty()) return nullptr;
  const std::string first = Lower(sentences.front());
  for (const PresetPlugin& plugin : kPlugins) {
    if (first.find("for the " + std::string(plugin.words)) != std::string::npos) return &plugin;
  }
  return nullptr;
}

std::string PresetNoteOn(const ShippedPreset& preset, const char* pluginName) {
  const PresetPlugin* plugin = nullptr;
  for (const PresetPlugin& known : kPlugins) {
    // The name must match in letter case too; an unknown one gives "".
    if (std::string_view(known.name) == pluginName) plugin = &known;
  }
  if (plugin == nullptr) return "";
  const std::vector<std::string> sentences = Sentences(OpeningNotes(preset));
  // Starts at 1 because the first sentence is already the description.
  for (size_t i = 1; i < sentences.size(); ++i) {
    if (Lower(sentences[i]).find(plugin->words) != std::string::npos) return sentences[i];
  }
  return "";
}

// With the lead "Redavuva", "Redavuva-small.txt" loses the lead, the dash and the extension and
// becomes "small". "Redavuva.txt" would be left with nothing, so it keeps its whole file name.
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
  const std::vector<std::string> sentences = Sentences(OpeningNotes(preset));
  return sentences.empty() ? "" : sentences.front();
}

const ShippedPreset* FindPreset(const std::string& name) {
  const std::string wanted = Lower(name);
  for (int i = 0; i < kShippedPresetCount; ++i) {
    const ShippedPreset& preset = kShippedPresets[i];
    // The first match in table order wins, so two presets must not share a name in any letter
    // case. The pointer returned leads into the shipped table.
    if (wanted == Lower(PresetName(preset)) || wanted == Lower(preset.fileName)) return &preset;
  }
  return nullptr;
}

bool AdaptPreset(const ShippedPreset& preset, const std::string& dir, std::string* bytes,
                 std::string* problem) {
  // The settings edit changes the two values in place and reads the result back with the
  // plug-in's reader: a line that fits alone may not fit with its line end.
  SettingsEdit edit;
  OpenSettingsEditBytes(&edit, BytesOf(preset));
  std::string post = edit.values[kPostCommandSlot];
  ReplaceAll(&post, edit.values[kEncoderDirSlot], dir);
  const std::string advice = "; choose a shorter ffmpeg folder";
  ValueProblem refused;
  if (!SetSettingsEditValue(&edit, kEncoderDirSlot, dir, &refused) ||
      !SetSettingsEditValue(&edit, kPostCommandSlot, post, &refused)) {
    *problem = ValueLineName(refused.slot + 1) + " " + refused.text + advice;
    return false;
  }
  ComposeProblem composed;
  if (!ComposeSettingsEdit(edit, bytes, &composed)) {
    *problem = composed.text + advice;
    return false;
  }
  return true;
}
