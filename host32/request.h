// The 32-bit host's request record: sixteen little-endian 4-byte fields, owned by the host and only
// read by the plug-in. Offsets belong to the host's interface.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/host_ops.h"

using GetVideo32Op = void*(__cdecl*)(int32_t frameIndex);
using GetAudio32Op = void*(__cdecl*)(int32_t firstSample, int32_t sampleCount, int32_t* delivered);

struct OutputRequest32 {
  uint32_t flags;  // bit 0: video wanted, bit 1: audio wanted
  int32_t width;
  int32_t height;
  int32_t frameRateNum;
  int32_t frameRateDen;
  int32_t frameCount;
  int32_t frameBytes;
  int32_t audioRate;
  int32_t audioChannels;
  int32_t sampleCount;
  int32_t sampleBytes;
  const char* savePath;
  GetVideo32Op getVideo;
  GetAudio32Op getAudio;
  IsAbortedOp isAborted;
  ShowProgressOp showProgress;
};

static_assert(sizeof(OutputRequest32) == 64, "the host passes a 64-byte request");
static_assert(offsetof(OutputRequest32, frameBytes) == 24);
static_assert(offsetof(OutputRequest32, sampleBytes) == 40);
static_assert(offsetof(OutputRequest32, savePath) == 44);
static_assert(offsetof(OutputRequest32, showProgress) == 60);
