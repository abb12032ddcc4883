/*
 * Answers the plug-in's fetches, cancel queries and progress calls from one global session. Each
 * host operation begins with BeginHostCall, which compares the buffers still pending from earlier
 * fetches with their copies. Only then may a fetch render into the same reused buffer and take a
 * new copy. ReserveServing belongs before the export and FinishServedChecks after it.
 */
#include "hostsim/session.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "common/clock.h"
#include "hostsim/generation.h"
#include "timeline/stream.h"

namespace {

// The first audio buffer holds this much at most; a larger fetch grows it.
constexpr int64_t kFirstAudioBufferBytes = 1 << 20;

// Two flags, because checkPending ends with the next host call while served stays set for the
// final check.
void RememberServed(ServedBuffer* buffer, int64_t bytes, bool withCopy) {
  if (!withCopy) return;
  buffer->servedBytes = static_cast<size_t>(bytes);
  std::memcpy(buffer->copy.get(), buffer->data.get(), buffer->servedBytes);
  buffer->served = true;
  buffer->checkPending = true;
}

bool StillAsServed(const ServedBuffer& buffer) {
  return std::memcmp(buffer.data.get(), buffer.copy.get(), buffer.servedBytes) == 0;
}

// Clearing the flag first limits this to one comparison per fetch, however many host calls follow.
// A difference is never taken back: unchanged is only ever set to false.
void CheckPending(ServedBuffer* buffer, bool* unchanged) {
  if (!buffer->checkPending) return;
  buffer->checkPending = false;
  if (!StillAsServed(*buffer)) *unchanged = false;
}

}  // namespace

// Buffers only grow, and growing drops their contents along with the flags that vouch for them.
// Zero bytes still reserve one, since a null pointer would read as a failed fetch. If an
// allocation fails, the old buffer stays as it was.
bool ReserveServed(ServedBuffer* buffer, int64_t bytes, bool withCopy) {
  if (bytes < 0 || bytes > PTRDIFF_MAX) return false;
  const size_t wanted = bytes > 0 ? static_cast<size_t>(bytes) : 1;
  // Looks at capacity alone, so withCopy must stay the same for a buffer's whole life; otherwise
  // RememberServed could find no copy to write to.
  if (wanted <= buffer->capacity) return true;
  // Zero-filled: a buffer reserved before the export has all its pages in place by the first fetch.
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[wanted]());
  std::unique_ptr<uint8_t[]> copy;
  if (withCopy) copy.reset(new (std::nothrow) uint8_t[wanted]());
  if (data == nullptr || (withCopy && copy == nullptr)) return false;
  buffer->data = std::move(data);
  buffer->copy = std::move(copy);
  buffer->capacity = wanted;
  buffer->served = false;
  buffer->checkPending = false;
  return true;
}

HostSession& Session() {
  static HostSession session;
  return session;
}

// Results are ignored because each fetch reserves again and reports failure itself. At 4 bytes per
// sample frame, 1000 samples reserve 4000 bytes, while 300000 would need 1200000 and get 1048576.
void ReserveServing() {
  HostSession& s = Session();
  const int64_t frameBytes = ServedFrameBytes(s.timeline);
  if (frameBytes > 0) ReserveServed(&s.video, frameBytes, s.checksServed);
  const int64_t audioBytes = s.timeline.samples > 0
                                 ? int64_t{s.timeline.samples} * SampleFrameBytes(s.timeline)
                                 : 0;
  if (audioBytes > 0) {
    ReserveServed(&s.audio,
                  audioBytes < kFirstAudioBufferBytes ? audioBytes : kFirstAudioBufferBytes,
                  s.checksServed);
  }
}

int64_t BeginHostCall() {
  const int64_t t = NowMicros();
  HostSession& s = Session();
  CheckPending(&s.video, &s.buffersUnchanged);
  CheckPending(&s.audio, &s.buffersUnchanged);
  return t;
}

// Compares again even what a host call already checked, to catch writes made after that
// comparison.
void FinishServedChecks() {
  HostSession& s = Session();
  for (const ServedBuffer* buffer : {&s.video, &s.audio}) {
    if (buffer->served && !StillAsServed(*buffer)) s.buffersUnchanged = false;
  }
}

int32_t __cdecl HostIsAborted() {
  const int64_t t = BeginHostCall();
  HostSession& s = Session();
  const int32_t nth = ++s.abortedCalls;
  // With abortAfter 3, queries 1 and 2 answer 0 and the third and later ones 1; zero or less never
  // cancels.
  const int32_t answer = s.behaviour.abortAfter > 0 && nth >= s.behaviour.abortAfter ? 1 : 0;
  AddCall(&s.trace, t, {"aborted", Dec(nth), Dec(answer)});
  return answer;
}

void __cdecl HostShowProgress(int32_t now, int32_t total) {
  const int64_t t = BeginHostCall();
  HostSession& s = Session();
  AddCall(&s.trace, t, {"progress", Dec(now), Dec(total)});
  ProgressShown(&s.progress, now, total, t);
}

void* ServeVideo(int32_t index, int64_t t) {
  HostSession& s = Session();
  ProgressFetched(&s.progress, FetchKind::Video, t);
  if (s.behaviour.nullVideo && index == s.behaviour.nullVideoAt) return nullptr;
  const int64_t bytes = ServedFrameBytes(s.timeline);
  if (!ReserveServed(&s.video, bytes, s.checksServed)) return nullptr;
  RenderServedFrame(s.timeline, index, s.video.data.get());
  RememberServed(&s.video, bytes, s.checksServed);
  return s.video.data.get();
}

void* ServeAudio(int32_t first, int32_t count, int32_t* delivered, int64_t t) {
  HostSession& s = Session();
  ProgressFetched(&s.progress, FetchKind::Audio, t);
  if (s.behaviour.nullAudio && first == s.behaviour.nullAudioAt) return nullptr;
  const int32_t frames = count > 0 ? count : 0;
  const int64_t bytes = int64_t{frames} * SampleFrameBytes(s.timeline);
  if (!ReserveServed(&s.audio, bytes, s.checksServed)) return nullptr;
  RenderSamples(s.timeline, first, frames, s.audio.data.get());
  // A negative count renders nothing, yet is reported back unchanged unless the options give a
  // number. The number reported does not alter how much was rendered. Both null returns above
  // leave delivered untouched.
  if (delivered != nullptr) *delivered = s.behaviour.deliveredGiven ? s.behaviour.delivered : count;
  RememberServed(&s.audio, bytes, s.checksServed);
  return s.audio.data.get();
}
