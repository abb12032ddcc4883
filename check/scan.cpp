#include "check/scan.h"

#include <windows.h>

#include <algorithm>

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

// Where each line of the file starts; CR LF, LF and a lone CR each end a line, as for the reader.
std::vector<size_t> LineStarts(const std::string& bytes) {
  std::vector<size_t> starts = {0};
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    if (bytes[i] == '\r' || bytes[i] == '\n') starts.push_back(i + 1);
  }
  return starts;
}

int LineBytes(const std::string& bytes, size_t start) {
  const size_t end = bytes.find_first_of("\r\n", start);
  return static_cast<int>((end == std::string::npos ? bytes.size() : end) - start);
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
  const std::vector<size_t> starts = LineStarts(bytes);
  char line[kTextCapacity];
  int lastValueLine = 0;  // of the read before this one; 0 for a comment
  for (;;) {
    const size_t at = SetFilePointer(file, 0, nullptr, FILE_CURRENT);
    if (ReadSettingsLine(file, line, kTextCapacity) == 0) break;
    const size_t index = std::upper_bound(starts.begin(), starts.end(), at) - starts.begin() - 1;
    const bool comment = IsCommentLine(line);
    const bool rest = at != starts[index];
    if (!comment) scan.values.push_back({static_cast<int>(index) + 1, rest});
    const int valueLine = comment ? 0 : static_cast<int>(scan.values.size());
    if (rest) {
      scan.cuts.push_back({static_cast<int>(index) + 1, LineBytes(bytes, starts[index]),
                           static_cast<int>(at - starts[index]), lastValueLine, valueLine});
    }
    lastValueLine = valueLine;
  }
  CloseHandle(file);
  return scan;
}
