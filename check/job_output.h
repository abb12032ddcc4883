// A job's own output as ffmpeg reads it. The template puts the job's name (namePrefix, base name
// and nameSuffix) last, in quotes; a double quote in a value, or a nameSuffix that ends in a
// backslash, splits it into other arguments, which ffmpeg may take for options and further
// outputs. And which program Windows starts for a line, since only ffmpeg.exe reads it as this.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "check/ffmpeg_args.h"
#include "engine/settings.h"

struct NameArgs {
  size_t first = 0;                // the first argument that the name's bytes are part of
  size_t last = 0;                 // the line's last argument, which the name always ends
  bool asMeant = false;            // the name is one argument, of its own text
  int splitBy = -1;                // when it is not: the slot whose value splits it
  std::string how;                 // what in that value does, in words
  std::vector<WrittenFile> files;  // what those arguments make ffmpeg write, in their order
};

// The arguments of scanned (the split of job k's line) that its name makes. The name is judged
// as written, then asMeant with files from FilesOfOutputName, when the line cannot be split and
// when only a quote in encoderDir splits it otherwise, which has its own warnings.
NameArgs ArgsOfName(const FfmpegLine& scanned, const std::string& line, const JobSettings& s,
                    const std::string& baseName, int k);

// Whether argument arg of the line is one that the name makes.
bool InName(const NameArgs& name, int arg);

// False when Windows starts a program for the line that is not ffmpeg.exe, which then never
// reads the rest of it as ffmpeg's arguments; true also when Windows finds no program at all.
bool FfmpegReadsLine(const std::string& line, const std::string& outputFolder);
