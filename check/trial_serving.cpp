/*
 * Renders one job's test stream block by block into a single buffer and counts what was written.
 * BeginServing must succeed before any of the host's operations runs, since each one dereferences
 * the job held here. A fetch records its size as pending, and the next cancel query adds that to
 * the units sent, which progress reports.
 */
#include "check/trial_serving.h"

#include <windows.h>

#include <new>

#include "check/trial.h"
#include "timeline/stream.h"

namespace {

TrialServing* g_serving = nullptr;

}  // namespace

bool BeginServing(TrialServing* serving, int64_t blockBytes) {
  serving->bufferBytes = blockBytes > 0 ? blockBytes : 1;
  serving->buffer.reset(new (std::nothrow) uint8_t[static_cast<size_t>(serving->bufferBytes)]);
  if (serving->buffer == nullptr) return false;
  g_serving = serving;
  return true;
}

void EndServing() { g_serving = nullptr; }

void* ServeTrialFrame(int32_t index) {
  TrialServing& s = *g_serving;
  if (ServedFrameBytes(s.served) > s.bufferBytes) return nullptr;
  RenderServedFrame(s.served, index, s.buffer.get());
  s.pending = 1;
  return s.buffer.get();
}

void* ServeTrialSamples(int32_t first, int32_t count, int32_t* delivered) {
  TrialServing& s = *g_serving;
  // Widened to 64 bits before multiplying, so a large count can't overflow past the limit.
  if (count < 0 || int64_t{count} * SampleFrameBytes(s.served) > s.bufferBytes) return nullptr;
  RenderSamples(s.served, first, count, s.buffer.get());
  if (delivered != nullptr) *delivered = count;
  s.pending = count;
  return s.buffer.get();
}

int32_t __cdecl TrialIsAborted() {
  TrialServing& s = *g_serving;
  if (!s.finishing) {
    // Clearing pending afterwards keeps a repeated query from counting the same block twice.
    s.unitsSent += s.pending;
    s.pending = 0;
  } else if (GetTickCount() - s.finishStart >= kTrialEndWaitMs) {
    // GetTickCount wraps after about 49.7 days; the unsigned subtraction still gives the time
    // elapsed.
    s.timedOut = true;
    return 1;
  }
  if (s.sink->Cancelled()) s.cancelled = true;
  return s.cancelled ? 1 : 0;
}

void __cdecl TrialShowProgress(int32_t, int32_t) {
  TrialServing& s = *g_serving;
  s.sink->Progress(s.job, s.unitsSent, s.units);
}
