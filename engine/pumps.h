// Stream pumps: the host's audio in chunks of at most 131072 bytes, its video one frame a block,
// straight from the host's buffers into the encoder's pipe with one write per block. Each block:
// ask whether the encoder runs, show progress, fetch, (transform), write, ask for a cancel.
#pragma once

#include <cstdint>

#include "engine/encoder.h"
#include "engine/limits.h"

// One WriteFile; true when every byte went into the pipe.
bool WriteToEncoder(HANDLE inputWriteEnd, const void* block, int32_t byteCount);

// Video stream parameters, taken once per job.
struct VideoStream {
  int32_t frameBytes;
  uint32_t rowStride;
};

// A chunk must carry at least one sample frame.
constexpr bool AudioSampleBytesUsable(int32_t sampleBytes) {
  return sampleBytes >= 1 && sampleBytes <= kAudioChunkBytes;
}

// The sample frames of a whole chunk, for a usable sample frame size.
constexpr int32_t SampleFramesPerChunk(int32_t sampleBytes) {
  return kAudioChunkBytes / sampleBytes;
}

// The tests each pump makes before its first block: false when it would give up there, which fails
// the job before anything is fetched. An empty stream sends nothing and is always usable.
template <class G>
bool AudioStreamUsable(const typename G::Request& request) {
  return request.sampleCount <= 0 || AudioSampleBytesUsable(G::SampleBytes(request));
}

template <class G>
bool VideoStreamUsable(const typename G::Request& request) {
  VideoStream stream;
  return request.frameCount <= 0 || G::TakeVideoStream(request, &stream);
}

template <class G>
bool PumpAudio(const typename G::Request& request, const EncoderProcess& encoder) {
  const int32_t total = request.sampleCount;
  if (total <= 0) return true;
  const int32_t sampleBytes = G::SampleBytes(request);
  if (!AudioSampleBytesUsable(sampleBytes)) return false;
  const int32_t chunk = SampleFramesPerChunk(sampleBytes);
  int32_t delivered = 0;  // the host's count; never read
  for (int32_t position = 0; position < total;) {
    if (!EncoderRunning(encoder)) return false;
    request.showProgress((position >> 10) + 1, (total >> 10) + 1);
    const int32_t n = total - position <= chunk ? total - position : chunk;
    const void* data = G::FetchAudio(request, position, n, &delivered);
    if (data == nullptr) return false;
    if (!WriteToEncoder(encoder.inputWriteEnd, data, n * sampleBytes)) return false;
    if (request.isAborted() != 0) return false;
    position += n;
  }
  return true;
}

template <class G>
bool PumpVideo(const typename G::Request& request, const EncoderProcess& encoder) {
  const int32_t total = request.frameCount;
  if (total <= 0) return true;
  VideoStream stream;
  if (!G::TakeVideoStream(request, &stream)) return false;
  for (int32_t index = 0; index < total; ++index) {
    if (!EncoderRunning(encoder)) return false;
    request.showProgress(index, total);
    void* frame = G::FetchVideo(request, index);
    if (frame == nullptr) return false;
    G::TransformFrame(frame, stream);
    if (!WriteToEncoder(encoder.inputWriteEnd, frame, stream.frameBytes)) return false;
    if (request.isAborted() != 0) return false;
  }
  return true;
}
