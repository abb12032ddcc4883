// export: one call of the plug-in's output entry, between two counts of the process's handles,
// with every host operation recorded, or with --bench the benchmark's plain serving and its
// times; the trace is written only after the entry returns.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/paths.h"
#include "common/text.h"
#include "hostsim/bench_serving.h"
#include "hostsim/commands.h"
#include "hostsim/generation.h"
#include "hostsim/handles.h"
#include "hostsim/planned_jobs.h"
#include "hostsim/plugin_table.h"
#include "hostsim/session.h"

namespace {

// Fails early, before the plug-in runs, when the trace could not be written afterwards.
bool TraceFileWritable(const std::wstring& path) {
  if (path.empty()) return true;
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

std::string CurrentDirectoryUtf8() {
  const DWORD length = GetCurrentDirectoryW(0, nullptr);
  if (length == 0) return {};
  std::wstring directory(length, L'\0');
  const DWORD written = GetCurrentDirectoryW(length, directory.data());
  directory.resize(written < length ? written : 0);
  return ToUtf8(directory);
}

}  // namespace

int RunExportCommand(const CliOptions& options) {
  // The plug-in changes the current directory, so a relative trace path is made full beforehand.
  const std::wstring tracePath = FullPath(options.trace);
  if (!TraceFileWritable(tracePath)) {
    std::fprintf(stderr, "hostsim%d: cannot write the trace file %s\n", HostBits(),
                 ToUtf8(tracePath).c_str());
    return kUsageExit;
  }
  LoadedTable table;
  if (!LoadPluginTable(options.plugin, &table)) return kUsageExit;
  if (const char* problem = TableProblem(table)) {
    std::fprintf(stderr, "hostsim%d: %s\n", HostBits(), problem);
    return kUsageExit;
  }
  SavePath path;
  if (!MakeSavePath(options.save, &path)) return kUsageExit;

  HostSession& s = Session();
  s.timeline = options.timeline;
  s.behaviour = options.behaviour;
  s.trace.callLines = options.behaviour.callLines;
  s.progress.enabled = options.behaviour.progress;
  const bool bench = options.behaviour.bench;
  s.checksServed = ChecksServedBuffers() && !bench;
  ReserveServing();

  AddRecord(&s.trace, {"hostsim", Dec(HostBits())});
  const RequestBytes request = BuildRequest(options.timeline, path);
  if (s.progress.enabled) s.progress.plannedCount = PlannedJobs(request, s.progress.planned);
  if (bench) UseBenchOperations();
  const uint8_t* requestData = static_cast<const uint8_t*>(request.data);
  const std::vector<uint8_t> before(requestData, requestData + request.size);
  AddRecord(&s.trace, {"request-before", HexBytes(before.data(), before.size())});

  const int handlesBefore = CountOwnHandles();
  // On the calls' clock: everything the plug-in does comes after this.
  AddRecord(&s.trace, {"entry", Dec(NowMicros())});
  const int32_t result = CallOutputEntry(table.second);
  const int handlesAfter = CountOwnHandles();

  FinishServedChecks();
  ProgressFinished(&s.progress, NowMicros(), result);
  const bool requestUnchanged = std::memcmp(before.data(), request.data, request.size) == 0;
  AddRecord(&s.trace, {"result", Dec(result)});
  AddRecord(&s.trace, {"request-unchanged", requestUnchanged ? "yes" : "no"});
  // Nothing served was checked for the benchmark.
  if (!bench) AddRecord(&s.trace, {"buffers-unchanged", s.buffersUnchanged ? "yes" : "no"});
  AddRecord(&s.trace, {"cwd", CurrentDirectoryUtf8()});
  AddRecord(&s.trace, {"handles", Dec(handlesBefore), Dec(handlesAfter)});
  if (bench) AddBenchRecords(&s.trace, s.benchTimes);

  std::printf("result %ld\n", static_cast<long>(result));
  std::fflush(stdout);
  if (!WriteTrace(s.trace, tracePath)) {
    std::fprintf(stderr, "hostsim%d: cannot write the trace file %s\n", HostBits(),
                 ToUtf8(tracePath).c_str());
  }
  return 0;
}
