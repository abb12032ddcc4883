#include "check/scan.h"

#include <windows.h>

#include <algorithm>

#include "check/file_lines.h"
#include "engine/settings.h"

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

std::string ReadWholeFile(HANDLE file) {
  std::string bytes;
  char chunk[4096];
  DWORD read = 0;
  while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) bytes.append(chunk, read);
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  return bytes;
}

// The file line that a read starting at this offset starts in.
size_t LineAt(const std::vector<FileLine>& lines, size_t at) {
  const auto after =
      std::upper_bound(lines.begin(), lines.end(), at,
                       [](size_t offset, const FileLine& line) { return offset < line.start; });
  return static_cast<size_t>(after - lines.begin()) - 1;
}

}  // namespace

SettingsScan ScanSettingsFile() {
  SettingsScan scan;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(kSettingsPattern, &found);
  if (search == INVALID_HANDLE_VALUE) return scan;
  scan.found = true;
  scan.name = found.cFileName;
  while (FindNextFileA(search, &found)) scan.ignored.emplace_back(found.cFileName);
  FindClose(search);

  HANDLE file = CreateFileA(scan.name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return scan;
  scan.opened = true;
  const std::string bytes = ReadWholeFile(file);
  scan.byteOrderMark = bytes.compare(0, 3, kByteOrderMark) == 0;
  scan.firstLineComment = scan.byteOrderMark && IsCommentLine(bytes.c_str() + 3);
  const std::vector<FileLine> lines = SplitFileLines(bytes);
  char line[kTextCapacity];
  int lastValueLine = 0;  // of the read before this one; 0 for a comment
  for (;;) {
    const size_t at = SetFilePointer(file, 0, nullptr, FILE_CURRENT);
    if (ReadSettingsLine(file, line, kTextCapacity) == 0) break;
    const size_t index = LineAt(lines, at);
    const bool comment = IsCommentLine(line);
    const bool rest = at != lines[index].start;
    if (!comment) scan.values.push_back({static_cast<int>(index) + 1, rest});
    const int valueLine = comment ? 0 : static_cast<int>(scan.values.size());
    if (rest) {
      scan.cuts.push_back({static_cast<int>(index) + 1, static_cast<int>(lines[index].text.size()),
                           static_cast<int>(at - lines[index].start), lastValueLine, valueLine});
    }
    lastValueLine = valueLine;
  }
  CloseHandle(file);
  return scan;
}
