/*
 * Cuts a settings file's bytes into lines, each kept with its offset and its own line end, so that
 * joining every text and end in order gives the same bytes back.
 */
#include "check/file_lines.h"

#include "engine/settings.h"

size_t MeasureFileLine(std::string_view bytes, size_t start, size_t* next) {
  size_t stop = start;
  while (stop < bytes.size() && bytes[stop] != '\n' && bytes[stop] != '\r') ++stop;
  *next = stop == bytes.size()  ? stop
          : bytes[stop] == '\n' ? stop + 1
                                : AfterCr(bytes.data(), bytes.size(), stop);
  return stop - start;
}

std::vector<FileLine> SplitFileLines(std::string_view bytes) {
  std::vector<FileLine> lines;
  size_t start = 0;
  // Bytes that finish with a line end yield no extra empty line after it, and empty input yields
  // no lines.
  while (start < bytes.size()) {
    size_t next = 0;
    const size_t length = MeasureFileLine(bytes, start, &next);
    lines.push_back({start, std::string(bytes.substr(start, length)),
                     std::string(bytes.substr(start + length, next - start - length))});
    start = next;
  }
  return lines;
}
