#include "hostsim/bench_serving.h"

#include "common/clock.h"
#include "hostsim/generation.h"
#include "hostsim/session.h"
#include "timeline/stream.h"

namespace {

// A fetch at position 0 starts a stream: the time since the last cancel query is the encoder's
// start, or the previous job's end, not a gap between two blocks.
int64_t FetchStarts(bool streamGoesOn) {
  BenchTimes& b = Session().benchTimes;
  const int64_t now = NowTicks();
  if (streamGoesOn && b.lastQuery != 0) {
    ++b.betweens;
    b.betweenTicks += now - b.lastQuery;
  }
  return now;
}

void* FetchEnds(int64_t start, void* block) {
  BenchTimes& b = Session().benchTimes;
  b.fetchEnd = NowTicks();
  ++b.fetches;
  b.fetchTicks += b.fetchEnd - start;
  return block;
}

}  // namespace

int32_t __cdecl BenchIsAborted() {
  BenchTimes& b = Session().benchTimes;
  b.lastQuery = NowTicks();
  if (b.fetchEnd != 0) {
    ++b.afters;
    b.afterTicks += b.lastQuery - b.fetchEnd;
    b.fetchEnd = 0;
  }
  return 0;
}

void __cdecl BenchShowProgress(int32_t, int32_t) {}

// The size checks keep a plug-in that asks for more than the buffer holds from overrunning it.
void* BenchServeVideo(int32_t index) {
  const int64_t start = FetchStarts(index > 0);
  HostSession& s = Session();
  if (!ReserveServed(&s.video, ServedFrameBytes(s.timeline), false)) return nullptr;
  RenderServedFrame(s.timeline, index, s.video.data.get());
  return FetchEnds(start, s.video.data.get());
}

void* BenchServeAudio(int32_t first, int32_t count, int32_t* delivered) {
  const int64_t start = FetchStarts(first > 0);
  HostSession& s = Session();
  const int32_t frames = count > 0 ? count : 0;
  if (!ReserveServed(&s.audio, int64_t{frames} * SampleFrameBytes(s.timeline), false)) {
    return nullptr;
  }
  RenderSamples(s.timeline, first, frames, s.audio.data.get());
  if (delivered != nullptr) *delivered = count;
  return FetchEnds(start, s.audio.data.get());
}

void AddBenchRecords(Trace* trace, const BenchTimes& times) {
  AddRecord(trace, {"bench-fetches", Dec(times.fetches), Dec(TicksToMicros(times.fetchTicks))});
  AddRecord(trace,
            {"bench-after-fetch", Dec(times.afters), Dec(TicksToMicros(times.afterTicks))});
  AddRecord(trace, {"bench-between-blocks", Dec(times.betweens),
                    Dec(TicksToMicros(times.betweenTicks))});
}
