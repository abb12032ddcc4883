// The 64-bit host's request record: 88 bytes, little-endian, 8-byte addresses, owned by the host
// and only read by the plug-in. Offsets belong to the host's interface.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/host_ops.h"

using GetVideo64Op = void* (*)(int32_t frameIndex, uint32_t formatCode);
using GetAudio64Op = void* (*)(int32_t firstSample, int32_t sampleCount, int32_t* delivered,
                               int32_t formatCode);
using Prepare64Op = int32_t (*)(int32_t first, int32_t second);

struct OutputRequest64 {
  uint32_t flags;  // only the lowest byte counts: bit 0 video wanted, bit 1 audio wanted
  int32_t width;
  int32_t height;
  int32_t frameRateNum;
  int32_t frameRateDen;
  int32_t frameCount;
  int32_t audioRate;
  int32_t audioChannels;
  int32_t sampleCount;
  uint32_t unused36;  // never read
  const wchar_t* savePath;
  GetVideo64Op getVideo;
  GetAudio64Op getAudio;
  IsAbortedOp isAborted;
  ShowProgressOp showProgress;
  Prepare64Op prepare;
};

static_assert(sizeof(OutputRequest64) == 88, "the host passes an 88-byte request");
static_assert(offsetof(OutputRequest64, sampleCount) == 32);
static_assert(offsetof(OutputRequest64, savePath) == 40);
static_assert(offsetof(OutputRequest64, prepare) == 80);
