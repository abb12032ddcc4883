/*
 * Reads the end of the export log in the plug-in's folder and puts its last line into words.
 * ReadLastExport loads the tail, splits it into lines and gives the last non-empty one to
 * AbortedJob; a match becomes an account of the stopped job, and anything else goes to
 * MeaningOfCommand, which compares it with the command lines in the given CheckState. Recognition
 * and wording both take the abort line's fixed parts from ShapeOfAbortLine, so they follow the
 * engine's template.
 */
#include "settings/last_export.h"

#include <windows.h>

#include <cstdlib>

#include "check/file_lines.h"
#include "check/shown.h"
#include "check/text.h"
#include "engine/command.h"

namespace {

// The abort line's fixed text around its job number, from the engine's own template.
struct AbortShape {
  std::string before;  // up to the number
  std::string after;   // from the number to the base name
};

// Cuts the template at its placeholders, skipping the two characters of %d. A template such as
// "job %d of %s" has them at 4 and 10, which gives "job " and " of ". Both must be there, %d
// first.
AbortShape ShapeOfAbortLine() {
  const std::string layout = kAbortTemplate;
  const size_t number = layout.find("%d");
  const size_t name = layout.find("%s");
  return {layout.substr(0, number), layout.substr(number + 2, name - number - 2)};
}

std::string ReadTail(const std::wstring& path, bool* found) {
  // Write sharing lets the log be opened while an export still has it open for writing.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  *found = file != INVALID_HANDLE_VALUE;
  if (!*found) return "";
  LARGE_INTEGER size = {};
  GetFileSizeEx(file, &size);
  // A log of 70000 bytes is read from offset 4464; one of up to 65536 bytes is read whole.
  const LONGLONG start = size.QuadPart > static_cast<LONGLONG>(kLogTailBytes)
                             ? size.QuadPart - static_cast<LONGLONG>(kLogTailBytes)
                             : 0;
  LARGE_INTEGER at;
  at.QuadPart = start;
  SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
  std::string bytes(static_cast<size_t>(size.QuadPart - start), '\0');
  DWORD read = 0;
  if (!bytes.empty() &&
      !ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) {
    read = 0;
  }
  CloseHandle(file);
  // Keeps just the bytes that arrived: a failed read leaves an empty string, a short one no
  // padding.
  bytes.resize(read);
  // A tail that begins inside a line starts at the next one.
  if (start > 0) {
    // The first piece goes even if the tail happens to begin exactly at a line; without a line end
    // the whole tail goes.
    const size_t next = bytes.find('\n');
    bytes.erase(0, next == std::string::npos ? bytes.size() : next + 1);
  }
  return bytes;
}

std::wstring Words(const std::string& ansi) { return ShownFromAnsi(ansi); }

std::wstring MeaningOfCommand(const CheckState& state, const std::string& line) {
  int job = -1;
  for (int i = 0; i < state.plan.count; ++i) {
    const int k = state.plan.started[i];
    // If several started jobs have this same text, the last of them in started order is named.
    if (line == state.jobs[k].command.text) job = k;
  }
  std::wstring which =
      job >= 0 ? L"job " + std::to_wstring(job) + L"'s command line, as the settings give it now"
               : L"a command line that the settings shown here do not give";
  return L"The last line is " + which +
         L". The last export did not stop at a job (an export that stops writes \"" +
         Words(ShapeOfAbortLine().before) +
         L"N>\" last): it completed, with its post-command if it has one, or it is still running.";
}

}  // namespace

int AbortedJob(const std::string& line) {
  const AbortShape shape = ShapeOfAbortLine();
  if (line.compare(0, shape.before.size(), shape.before) != 0) return -1;
  const char* digits = line.c_str() + shape.before.size();
  char* end = nullptr;
  const long job = std::strtol(digits, &end, 10);
  // No digits, a negative number or one past the last job marks some other line. An overlong
  // number, which strtol clamps, fails the range test too.
  if (end == digits || job < 0 || job >= kJobCount) return -1;
  if (line.compare(static_cast<size_t>(end - line.c_str()), shape.after.size(), shape.after) != 0) {
    return -1;
  }
  return static_cast<int>(job);
}

LastExport ReadLastExport(const CheckState& state) {
  LastExport last;
  // Only a folder the plug-in enters has a log of its exports; a name of its own would be taken
  // in whatever folder this program is in.
  if (state.folder.empty()) {
    last.meaning =
        L"No folder that the plug-in can use is open, so there is no export log to show.";
    return last;
  }
  // No separator is added, so the folder has to end with its own backslash.
  last.path = WideFromAnsi(state.folder) + WideFromAnsi(ThisGeneration().logName);
  const std::string bytes = ReadTail(last.path, &last.found);
  for (const FileLine& line : SplitFileLines(bytes)) last.lines.push_back(line.text);
  while (!last.lines.empty() && last.lines.back().empty()) last.lines.pop_back();
  // Tested before the empty case, since a log that could not be opened has no lines either.
  if (!last.found) {
    last.meaning = L"No export into this folder has written a log yet (" +
                   WideFromAnsi(ThisGeneration().logName) + L" is not there).";
    return last;
  }
  if (last.lines.empty()) {
    last.meaning = L"The log is empty: no export here has started a job.";
    return last;
  }
  const std::string& line = last.lines.back();
  const int job = AbortedJob(line);
  if (job < 0) {
    last.meaning = MeaningOfCommand(state, line);
    return last;
  }
  const AbortShape shape = ShapeOfAbortLine();
  // AbortedJob has already matched this text in the line, so find succeeds; what follows it is the
  // base name.
  const std::string base = line.substr(line.find(shape.after) + shape.after.size());
  last.meaning = L"The last export, of \"" + Words(base) + L"\", stopped at " +
                 WideFromAnsi(JobName(job)) +
                 L": its ffmpeg was not found, rejected its arguments, ended before it took the "
                 L"whole stream, or the export was cancelled. Later jobs and the post-command did "
                 L"not run; files already written stay. Try (F5) shows ffmpeg's own words.";
  return last;
}
