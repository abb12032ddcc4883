#include "check/file_lines.h"

std::vector<FileLine> SplitFileLines(std::string_view bytes) {
  std::vector<FileLine> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t stop = bytes.find_first_of("\r\n", start);
    if (stop == std::string_view::npos) {
      lines.push_back({start, std::string(bytes.substr(start)), ""});
      break;
    }
    const bool crLf = bytes[stop] == '\r' && stop + 1 < bytes.size() && bytes[stop + 1] == '\n';
    const size_t endBytes = crLf ? 2 : 1;
    lines.push_back({start, std::string(bytes.substr(start, stop - start)),
                     std::string(bytes.substr(stop, endBytes))});
    start = stop + endBytes;
  }
  return lines;
}
