// The 64-bit request's numbers for a timeline, with the unused field that only this request has:
// the stand-in host's request, and the one the check reads its settings for.
#pragma once

#include "host64/request.h"
#include "timeline/numbers.h"

inline OutputRequest64 Request64For(const Timeline& t) {
  OutputRequest64 r = RequestNumbers<OutputRequest64>(t);
  r.unused36 = t.field36;
  return r;
}
