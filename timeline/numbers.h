// The numbers that every generation's request carries, from a timeline, in a record that is zero
// elsewhere: what a host fills in before its own fields, its save path and its operations.
#pragma once

#include <cstring>

#include "timeline/timeline.h"

template <class Request>
Request RequestNumbers(const Timeline& t) {
  Request r;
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
  return r;
}
