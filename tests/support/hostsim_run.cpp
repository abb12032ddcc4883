#include "support/hostsim_run.h"

#include <windows.h>

#include <cstdlib>
#include <sstream>

#include "support/files.h"
#include "support/paths.h"

namespace {

std::string JoinArguments(const std::vector<std::string>& options) {
  std::string line;
  for (const std::string& option : options) {
    line += ' ';
    line += Quote(option);
  }
  return line;
}

// Base 0 lets the prefix choose: 0x1F is 31, and a leading zero means octal. Text that is no
// number gives 0.
long long ParseNumber(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 0); }

// The first word of a line selects its meaning; lines with other keys are still kept in lines. For
// example, "call video 2 0x10 t=250" gives op video, values 2 and 16, and t 250.
void ParseTrace(const std::string& bytes, ExportTrace* trace) {
  std::istringstream in(bytes);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    trace->lines.push_back(line);
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "call") {
      HostCall call{{}, {}, 0};
      words >> call.op;
      std::string word;
      while (words >> word) {
        if (word.rfind("t=", 0) == 0) call.t = ParseNumber(word.substr(2));
        else call.values.push_back(ParseNumber(word));
      }
      trace->calls.push_back(call);
    } else if (key == "result") {
      words >> trace->result;
      // Set by the result line alone, so a trace cut off before it counts as not parsed.
      trace->parsed = true;
    } else if (key == "request-unchanged") {
      std::string value;
      words >> value;
      trace->requestUnchanged = value == "yes";
    } else if (key == "buffers-unchanged") {
      std::string value;
      words >> value;
      trace->buffersUnchanged = value == "yes";
    } else if (key == "cwd") {
      // Takes the rest of the line after "cwd " instead of one word, since a path may contain
      // blanks.
      trace->cwd = line.size() > 4 ? line.substr(4) : "";
    } else if (key == "handles") {
      words >> trace->handlesBefore >> trace->handlesAfter;
    } else if (key == "entry") {
      words >> trace->entry;
    }
  }
}

}  // namespace

std::vector<HostCall> ExportTrace::Calls(const std::string& op) const {
  std::vector<HostCall> selected;
  for (const HostCall& call : calls) {
    if (call.op == op) selected.push_back(call);
  }
  return selected;
}

ExportTrace RunExport(const std::vector<std::string>& options, unsigned long timeoutMs,
                      const std::string& startFolder) {
  return RunExportWith(HostSimPath(), PluginPath(), options, timeoutMs, startFolder);
}

ExportTrace RunExportWith(const std::string& hostSimPath, const std::string& pluginPath,
                          const std::vector<std::string>& options, unsigned long timeoutMs,
                          const std::string& startFolder) {
  // Process id and counter together keep trace names apart between test processes and between runs
  // in one process.
  static unsigned serial = 0;
  const std::string tracePath = ScratchRoot() + "trace-" + std::to_string(GetCurrentProcessId()) +
                                "-" + std::to_string(++serial) + ".txt";
  DeleteFileA(tracePath.c_str());
  // The handle counts start at different values, -1 and -2, so a trace without a handles line
  // cannot pass for one with equal counts.
  ExportTrace trace{{}, false, -1, false, false, {}, -1, -2, -1, {}, {}};
  trace.run = RunProgram(Quote(hostSimPath) + " export --plugin " + Quote(pluginPath) +
                             " --trace " + Quote(tracePath) + JoinArguments(options),
                         startFolder, timeoutMs);
  ParseTrace(ReadBytes(tracePath), &trace);
  DeleteFileA(tracePath.c_str());
  return trace;
}

bool WriteExpectedStreams(const std::vector<std::string>& options, const std::string& videoPath,
                          const std::string& audioPath) {
  const ProgramRun run = RunProgram(Quote(HostSimPath()) + " expected --video " + Quote(videoPath) +
                                    " --audio " + Quote(audioPath) + JoinArguments(options));
  return run.started && !run.timedOut && run.exitCode == 0;
}
