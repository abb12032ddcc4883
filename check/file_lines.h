// A settings file's lines as the plug-in's reader ends them (CR LF, LF or a lone CR). For what the
// check shows of a file and for the presets it writes; the values themselves are always read with
// the engine's own reader.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct FileLine {
  size_t start = 0;  // offset of its first byte in the file
  std::string text;  // without its end
  std::string end;   // CR LF, LF, CR, or nothing for a last line without one
};

std::vector<FileLine> SplitFileLines(std::string_view bytes);

// The file line that begins at start: its length without its end; *next is where the next line
// begins (the end of the bytes for the last one).
size_t MeasureFileLine(std::string_view bytes, size_t start, size_t* next);
