// Exports through the stand-in host: runs "hostsimNN.exe export" on this build's plug-in and
// parses the trace it writes.
#pragma once

#include <string>
#include <vector>

#include "support/process.h"

struct HostCall {
  std::string op;                 // prepare, progress, video, audio, aborted
  std::vector<long long> values;  // the call's numbers as the trace gives them (hex taken as hex)
  long long t;                    // microseconds, comparable with other processes' clocks
};

struct ExportTrace {
  ProgramRun run;
  bool parsed;
  int result;
  bool requestUnchanged;
  bool buffersUnchanged;
  std::string cwd;
  int handlesBefore;
  int handlesAfter;
  long long entry;  // when the host called the output entry, on the calls' clock
  std::vector<HostCall> calls;
  std::vector<std::string> lines;

  // The calls of one kind, in order.
  std::vector<HostCall> Calls(const std::string& op) const;
};

// Runs an export with the given stand-in host options (everything after "export --plugin DLL"),
// with the host's current directory in startFolder (empty: the test's own).
ExportTrace RunExport(const std::vector<std::string>& options, unsigned long timeoutMs = 120000,
                      const std::string& startFolder = "");

// The same through another build's stand-in host and plug-in (Windows paths).
ExportTrace RunExportWith(const std::string& hostSimPath, const std::string& pluginPath,
                          const std::vector<std::string>& options, unsigned long timeoutMs = 120000,
                          const std::string& startFolder = "");

// Writes the streams an encoder must receive for the given request options.
bool WriteExpectedStreams(const std::vector<std::string>& options, const std::string& videoPath,
                          const std::string& audioPath);
