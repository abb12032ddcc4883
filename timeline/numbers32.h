// The 32-bit request's numbers for a timeline, with the frame and sample frame sizes that only
// this request states: the stand-in host's request, and the one the check reads its settings for.
#pragma once

#include "host32/request.h"
#include "timeline/numbers.h"

inline OutputRequest32 Request32For(const Timeline& t) {
  OutputRequest32 r = RequestNumbers<OutputRequest32>(t);
  r.frameBytes = t.frameBytes;
  r.sampleBytes = t.sampleBytes;
  return r;
}
