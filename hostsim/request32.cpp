// The 32-bit host: an 8-bit save path in the ANSI code page, the 64-byte request, cdecl call
// forms without format codes, and a table of 32 four-byte words with 8-bit strings.
#include <windows.h>

#include <cstring>

#include "common/text.h"
#include "host32/generation.h"
#include "host32/table.h"
#include "hostsim/bench_serving.h"
#include "hostsim/generation.h"
#include "hostsim/session.h"
#include "timeline/numbers32.h"

namespace {

OutputRequest32 request;

void* __cdecl GetVideo(int32_t index) {
  const int64_t t = BeginHostCall();
  AddCall(&Session().trace, t, {"video", Dec(index)});
  return ServeVideo(index, t);
}

void* __cdecl GetAudio(int32_t first, int32_t count, int32_t* delivered) {
  const int64_t t = BeginHostCall();
  AddCall(&Session().trace, t, {"audio", Dec(first), Dec(count)});
  return ServeAudio(first, count, delivered, t);
}

void* __cdecl GetVideoForBench(int32_t index) { return BenchServeVideo(index); }

void* __cdecl GetAudioForBench(int32_t first, int32_t count, int32_t* delivered) {
  return BenchServeAudio(first, count, delivered);
}

}  // namespace

int HostBits() { return Host32::kBits; }

// The plug-in flips each frame in place, so served frames change by design.
bool ChecksServedBuffers() { return false; }

bool MakeSavePath(const SaveChoice& choice, SavePath* path) {
  const std::string bytes = choice.bytesGiven ? choice.bytes : ToAnsi(choice.text);
  path->bytes = bytes.size() + 1;
  path->data.reset(new char[path->bytes]);
  std::memcpy(path->data.get(), bytes.data(), bytes.size());
  path->data[bytes.size()] = '\0';
  return true;
}

bool ReadPluginTable(AnyFunction getTable, TableView* view) {
  const OutputPluginTable32* table = reinterpret_cast<GetOutputPluginTable32Op>(getTable)();
  if (table == nullptr) return false;
  ViewTable<uint32_t>(table, view);
  return true;
}

RequestBytes BuildRequest(const Timeline& t, const SavePath& path) {
  request = Request32For(t);
  request.savePath = path.data.get();
  request.getVideo = GetVideo;
  request.getAudio = GetAudio;
  request.isAborted = HostIsAborted;
  request.showProgress = HostShowProgress;
  return {&request, sizeof request};
}

void UseBenchOperations() {
  request.getVideo = GetVideoForBench;
  request.getAudio = GetAudioForBench;
  request.isAborted = BenchIsAborted;
  request.showProgress = BenchShowProgress;
}

int32_t CallOutputEntry(const TableView& table) {
  return reinterpret_cast<RunExport32Op>(table.entry)(&request);
}
