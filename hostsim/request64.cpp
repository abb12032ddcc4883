// The 64-bit host: a UTF-16 save path, the 88-byte request with its preparation call, call forms
// with format codes, and a table of eight 8-byte slots with UTF-16 strings.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "common/text.h"
#include "host64/generation.h"
#include "host64/table.h"
#include "hostsim/bench_serving.h"
#include "hostsim/generation.h"
#include "hostsim/session.h"
#include "timeline/numbers64.h"

namespace {

// The one request of the process: BuildRequest overwrites it whole, UseBenchOperations then swaps
// its operations, and CallOutputEntry passes its address. In another order, BuildRequest would put
// the recording operations back.
OutputRequest64 request;

// What the host's preparation call answers; the plug-in does not look at it.
constexpr int32_t kPrepareAnswer = 1;

// BeginHostCall must come before ServeVideo, which renders into the same buffer that the pending
// check still has to compare. Its time serves both the trace and the progress line.
void* GetVideo(int32_t index, uint32_t formatCode) {
  const int64_t t = BeginHostCall();
  AddCall(&Session().trace, t, {"video", Dec(index), Hex32(formatCode)});
  return ServeVideo(index, t);
}

void* GetAudio(int32_t first, int32_t count, int32_t* delivered, int32_t formatCode) {
  const int64_t t = BeginHostCall();
  AddCall(&Session().trace, t, {"audio", Dec(first), Dec(count), Dec(formatCode)});
  return ServeAudio(first, count, delivered, t);
}

// Serves no data, but still begins like the other operations, so a buffer changed before this call
// is noticed here.
int32_t Prepare(int32_t first, int32_t second) {
  const int64_t t = BeginHostCall();
  AddCall(&Session().trace, t, {"prepare", Dec(first), Dec(second)});
  return kPrepareAnswer;
}

// The bench forms take the format code only to match the call form; they record nothing in the
// trace.
void* GetVideoForBench(int32_t index, uint32_t) { return BenchServeVideo(index); }

void* GetAudioForBench(int32_t first, int32_t count, int32_t* delivered, int32_t) {
  return BenchServeAudio(first, count, delivered);
}

int32_t PrepareForBench(int32_t, int32_t) { return kPrepareAnswer; }

}  // namespace

int HostBits() { return Host64::kBits; }

// The 32-bit host answers false because its plug-in flips frames in place; that exception does not
// apply here.
bool ChecksServedBuffers() { return true; }

// The path is copied as raw code units without a check of their content, so given bytes can hold
// text that is not valid UTF-16. Three bytes are refused as half a unit is missing; four become a
// 6-byte buffer with the terminator.
bool MakeSavePath(const SaveChoice& choice, SavePath* path) {
  std::string bytes = choice.bytes;
  if (!choice.bytesGiven) {
    bytes.assign(reinterpret_cast<const char*>(choice.text.data()),
                 choice.text.size() * sizeof(wchar_t));
  } else if (bytes.size() % sizeof(wchar_t) != 0) {
    std::fprintf(stderr, "hostsim%d: --save-hex needs 4 hex digits per UTF-16 code unit\n",
                 Host64::kBits);
    return false;
  }
  path->bytes = bytes.size() + sizeof(wchar_t);
  path->data.reset(new char[path->bytes]);
  std::memcpy(path->data.get(), bytes.data(), bytes.size());
  std::memset(path->data.get() + bytes.size(), 0, sizeof(wchar_t));
  return true;
}

bool ReadPluginTable(AnyFunction getTable, TableView* view) {
  const OutputPluginTable64* table = reinterpret_cast<GetOutputPluginTable64Op>(getTable)();
  if (table == nullptr) return false;
  ViewTable<uint64_t>(table, view);
  return true;
}

// The request keeps only a pointer to the path's data, so the SavePath must outlive the call of
// the output entry.
RequestBytes BuildRequest(const Timeline& t, const SavePath& path) {
  request = Request64For(t);
  request.savePath = reinterpret_cast<const wchar_t*>(path.data.get());
  request.getVideo = GetVideo;
  request.getAudio = GetAudio;
  request.isAborted = HostIsAborted;
  request.showProgress = HostShowProgress;
  request.prepare = Prepare;
  return {&request, sizeof request};
}

void UseBenchOperations() {
  request.getVideo = GetVideoForBench;
  request.getAudio = GetAudioForBench;
  request.isAborted = BenchIsAborted;
  request.showProgress = BenchShowProgress;
  request.prepare = PrepareForBench;
}

int32_t CallOutputEntry(const TableView& table) {
  // The entry is held as a generic function pointer and must be cast back to its real type before
  // the call.
  return reinterpret_cast<RunExport64Op>(table.entry)(&request);
}
