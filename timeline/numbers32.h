// The 32-bit request's numbers for a timeline, as a host fills them in before it adds its save path
// and its operations: the stand-in host's request, and the one the check reads its settings for.
#pragma once

#include <cstring>

#include "host32/request.h"
#include "timeline/timeline.h"

inline OutputRequest32 Request32For(const Timeline& t) {
  OutputRequest32 r;
  std::memset(&r, 0, sizeof r);
  r.flags = t.flags;
  r.width = t.width;
  r.height = t.height;
  r.frameRateNum = t.rateNum;
  r.frameRateDen = t.rateDen;
  r.frameCount = t.frames;
  r.frameBytes = t.frameBytes;
  r.audioRate = t.audioRate;
  r.audioChannels = t.channels;
  r.sampleCount = t.samples;
  r.sampleBytes = t.sampleBytes;
  return r;
}
