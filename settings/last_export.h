// The folder's export log as the plug-in leaves it, and what its last line says about the last
// export, in words.
#pragma once

#include <string>
#include <vector>

#include "check/report.h"

// The log is never truncated: this much of its end is shown.
inline constexpr size_t kLogTailBytes = 64 * 1024;

struct LastExport {
  bool found = false;
  std::wstring path;
  std::vector<std::string> lines;  // the log's last lines, ANSI
  std::wstring meaning;
};

// The log in the export folder that state describes, with the last line's meaning told against
// the command lines the settings give now; none without a folder the plug-in can enter.
LastExport ReadLastExport(const CheckState& state);

// The job an abort line names, or -1 for any other line.
int AbortedJob(const std::string& line);
