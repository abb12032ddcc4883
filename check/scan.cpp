#include "check/scan.h"

#include <windows.h>

#include <cstring>

#include "check/file_lines.h"
#include "check/text.h"
#include "common/text.h"

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// The cut reads kept one by one; a file of one long line has thousands, which are only counted.
constexpr size_t kMostCutsKept = kSlotCount + 1;

// The file's own lines, walked forwards as the reads go: the line that holds an offset.
struct FileLines {
  std::string_view bytes;
  size_t start = 0;   // of the current line
  size_t length = 0;  // of the current line, without its end
  size_t next = 0;    // where the line after it begins
  int number = 0;     // 1-based; 0 before the first

  void Measure() { length = MeasureFileLine(bytes, start, &next); }

  void MoveTo(size_t at) {
    if (number == 0) {
      number = 1;
      Measure();
    }
    while (at >= next) {
      start = next;
      ++number;
      Measure();
    }
  }
};

Unicode UnicodeOf(std::string_view bytes, bool* mark) {
  *mark = false;
  if (bytes.size() >= 2) {
    const unsigned char a = static_cast<unsigned char>(bytes[0]);
    const unsigned char b = static_cast<unsigned char>(bytes[1]);
    if (a == 0xFF && b == 0xFE) {
      *mark = true;
      return Unicode::Utf16LittleEndian;
    }
    if (a == 0xFE && b == 0xFF) {
      *mark = true;
      return Unicode::Utf16BigEndian;
    }
    // Without a mark: ASCII text in UTF-16 has a zero byte beside every letter.
    if (a != 0 && b == 0) return Unicode::Utf16LittleEndian;
    if (a == 0 && b != 0) return Unicode::Utf16BigEndian;
  }
  return Unicode::None;
}

// The names a search of any length matches, as Windows matches them: the "\\?\" form takes
// paths longer than MAX_PATH (on a share as "\\?\UNC\server\share\...").
std::vector<std::string> MatchesBeyondMaxPath(const std::wstring& pattern) {
  std::vector<std::string> names;
  const bool share = pattern.compare(0, 2, L"\\\\") == 0;
  const std::wstring whole = share ? L"\\\\?\\UNC\\" + pattern.substr(2) : L"\\\\?\\" + pattern;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(whole.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(ToAnsi(found.cFileName));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

}  // namespace

SettingsChoice ChooseSettingsFile(const std::string& folder) {
  SettingsChoice choice;
  const std::wstring pattern = WideFromAnsi(folder + kSettingsPattern);
  choice.searchLength = pattern.size();
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + kSettingsPattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    if (choice.searchLength > kLongestPath) choice.outOfReach = MatchesBeyondMaxPath(pattern);
    return choice;
  }
  choice.found = true;
  choice.name = found.cFileName;
  choice.isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  while (FindNextFileA(search, &found)) choice.ignored.emplace_back(found.cFileName);
  FindClose(search);
  return choice;
}

bool ReadSettingsBytes(const std::string& path, std::string* bytes, bool* cutShort,
                       bool* readFailed) {
  bytes->clear();
  *cutShort = false;
  if (readFailed != nullptr) *readFailed = false;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char chunk[65536];
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file, chunk, sizeof chunk, &read, nullptr)) {
      if (readFailed != nullptr) *readFailed = true;
      break;
    }
    if (read == 0) break;
    if (bytes->size() + read > kMostScannedBytes) {
      bytes->append(chunk, kMostScannedBytes - bytes->size());
      *cutShort = true;
      break;
    }
    bytes->append(chunk, read);
  }
  CloseHandle(file);
  return true;
}

SettingsScan ScanSettingsBytes(std::string_view bytes, JobSettings* settings) {
  std::memset(settings, 0, sizeof *settings);
  SettingsBytes source{bytes.data(), bytes.size(), 0};
  ReadSlots(source, settings);

  SettingsScan scan;
  scan.byteOrderMark = bytes.substr(0, 3) == kByteOrderMark;
  scan.firstLineComment = scan.byteOrderMark && bytes.size() > 3 && IsCommentLine(bytes.data() + 3);
  scan.unicode = UnicodeOf(bytes, &scan.unicodeMark);
  FileLines lines{bytes};
  SettingsBytes reads{bytes.data(), bytes.size(), 0};
  int lastValueLine = 0;  // of the read before this one; 0 for a comment
  ReadSettingsLines(reads, [&](const char* line, int taken) {
    const size_t at = reads.at - static_cast<size_t>(taken);
    lines.MoveTo(at);
    const bool comment = IsCommentLine(line);
    const bool rest = at != lines.start;
    if (!comment) {
      ++scan.valueLines;
      if (scan.values.size() <= static_cast<size_t>(kSlotCount)) {
        scan.values.push_back({lines.number, rest});
      }
    }
    const int valueLine = comment ? 0 : scan.valueLines;
    if (rest) {
      const size_t offset = at - lines.start;
      if (scan.cuts.size() < kMostCutsKept) {
        scan.cuts.push_back({lines.number, lines.length, offset, lastValueLine, valueLine});
      } else if (offset < lines.length) {
        ++scan.restsNotKept;
      } else {
        ++scan.endsNotKept;
      }
    }
    lastValueLine = valueLine;
    return true;
  });
  return scan;
}
