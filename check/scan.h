// The settings file as the plug-in finds and reads it, for the check: the same search, and the
// engine's own reader over the file's bytes, kept going past the last slot, with every read placed
// in the file's own lines so that a read starting inside a line (the rest of a cut one) shows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/settings.h"

// The file the plug-in takes in a folder: the first match of its search.
struct SettingsChoice {
  bool found = false;
  std::string name;                  // the first match, which the plug-in opens
  std::vector<std::string> ignored;  // every further match
  bool isFolder = false;             // the first match is a folder: the plug-in reads nothing
  size_t searchLength = 0;           // characters the search names: folder and pattern
  // When the search finds nothing because it names more characters than Windows takes: the
  // names that match all the same.
  std::vector<std::string> outOfReach;
};

// The longest full path, in characters, that Windows takes for an 8-bit name or a relative one.
inline constexpr size_t kLongestPath = 259;

// folder: in the ANSI code page, with its final backslash.
SettingsChoice ChooseSettingsFile(const std::string& folder);

// A file larger than this is looked at only this far: the plug-in reads 18 lines of it.
inline constexpr size_t kMostScannedBytes = 64u << 20;

// The file's bytes, at most kMostScannedBytes of them; false when it cannot be opened. A read that
// fails ends the bytes there, as it ends the plug-in's reading; *readFailed then says so.
bool ReadSettingsBytes(const std::string& path, std::string* bytes, bool* cutShort,
                       bool* readFailed = nullptr);

struct ValueLine {
  int fileLine = 0;   // 1-based line of the file that the read started in
  bool rest = false;  // the read started inside that line, after a cut
};

// A read that started inside a file line: the line was longer than one read.
struct CutRead {
  int fileLine = 0;
  size_t lineBytes = 0;  // the file line without its terminator
  size_t offset = 0;     // where in the line the read started; at lineBytes or beyond: in its end
  int cutValueLine = 0;  // the value line of the read before, which was cut; 0 for a comment
  int valueLine = 0;     // the value line this read became, 1-based; 0 when taken as a comment
};

enum class Unicode { None, Utf16LittleEndian, Utf16BigEndian };

struct SettingsScan {
  bool byteOrderMark = false;     // the file begins with the UTF-8 byte-order mark
  bool firstLineComment = false;  // its first line would be a comment without the mark
  Unicode unicode = Unicode::None;  // saved as UTF-16, which the plug-in reads as 8-bit bytes
  bool unicodeMark = false;         // with the UTF-16 byte-order mark
  std::vector<ValueLine> values;  // the first value lines, one past the last slot at most
  int valueLines = 0;             // every value line until the reader stops
  std::vector<CutRead> cuts;      // the first reads that started inside a line
  int restsNotKept = 0;           // later reads that started inside a line's text
  int endsNotKept = 0;            // later reads that started in a line's end
};

// Reads the bytes as the plug-in reads its file: settings gets what the plug-in's slots hold.
SettingsScan ScanSettingsBytes(std::string_view bytes, JobSettings* settings);
