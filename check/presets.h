// The shipped presets, built into the program from presets/*.txt so that init works wherever the
// program lies; each one as its file holds it, under its file name.
#pragma once

#include <cstddef>
#include <string>

struct ShippedPreset {
  const char* fileName;
  const unsigned char* bytes;
  size_t size;
};

extern const ShippedPreset kShippedPresets[];
extern const int kShippedPresetCount;

// The name init takes: the file name without the settings pattern's lead ("Redavuva", and a dash
// after it) and without ".txt".
std::string PresetName(const ShippedPreset& preset);

// The preset's first sentence, from the notes at its top.
std::string PresetDescription(const ShippedPreset& preset);

// A plug-in as the presets' notes name it: "the 64-bit plug-in".
struct PresetPlugin {
  const char* name;   // "Rerevuri2"
  const char* file;   // "Rerevuri2.dll"
  const char* words;  // "64-bit plug-in"
};

// The plug-in the preset is meant for, when its first sentence says so ("for the 64-bit
// plug-in"); null when it is meant for both.
const PresetPlugin* PresetMeantFor(const ShippedPreset& preset);

// The sentence of the preset's opening notes, after the first, that speaks of the plug-in named
// so; "" when none does.
std::string PresetNoteOn(const ShippedPreset& preset, const char* pluginName);

// The preset named so (by its name or its file name, in any letter case); null when none is.
const ShippedPreset* FindPreset(const std::string& name);

// The preset with DIR (ANSI, with its final backslash) as encoderDir and in place of the preset's
// own example folder in the post-command. False, with the reason, unless the plug-in's reader
// gives exactly those values from the bytes.
bool AdaptPreset(const ShippedPreset& preset, const std::string& dir, std::string* bytes,
                 std::string* problem);
