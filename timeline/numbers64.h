// The 64-bit request's numbers for a timeline, as a host fills them in before it adds its save path
// and its operations: the stand-in host's request, and the one the check reads its settings for.
#pragma once

#include <cstring>

#include "host64/request.h"
#include "timeline/timeline.h"

inline OutputRequest64 Request64For(const Timeline& t) {
  OutputRequest64 r;
  std::memset(&r, 0, sizeof r);
  r.flags = t.flags;
  r.width = t.width;
  r.height = t.height;
  r.frameRateNum = t.rateNum;
  r.frameRateDen = t.rateDen;
  r.frameCount = t.frames;
  r.audioRate = t.audioRate;
  r.audioChannels = t.channels;
  r.sampleCount = t.samples;
  r.unused36 = t.field36;
  return r;
}
