// A second reading of the settings file for the check: the same search and the same engine line
// reader as the plug-in's, kept going past the last slot, with every read placed in the file's own
// lines so that a read starting inside a line (the rest of a cut one) shows.
#pragma once

#include <string>
#include <vector>

struct ValueLine {
  int fileLine = 0;   // 1-based line of the file that the read started in
  bool rest = false;  // the read started inside that line, after a cut
};

// A read that started inside a file line: the line was longer than one read.
struct CutRead {
  int fileLine = 0;
  int lineBytes = 0;     // the file line without its terminator
  int offset = 0;        // where in the line the read started; at lineBytes or beyond: in its end
  int cutValueLine = 0;  // the value line of the read before, which was cut; 0 for a comment
  int valueLine = 0;     // the value line this read became, 1-based; 0 when taken as a comment
};

struct SettingsScan {
  bool found = false;
  std::string name;                  // the first match, which the plug-in reads
  std::vector<std::string> ignored;  // every further match
  bool opened = false;
  bool byteOrderMark = false;        // the file begins with the UTF-8 byte-order mark
  bool firstLineComment = false;     // its first line would be a comment without the mark
  std::vector<ValueLine> values;     // every value line until the reader stops
  std::vector<CutRead> cuts;
};

// In the current directory, as the plug-in looks.
SettingsScan ScanSettingsFile();
