// How the stand-in host answers the plug-in's calls during an export: the behaviour options of
// export, which make a host operation fail, cancel or report differently.
#pragma once

#include <cstdint>

struct Behaviour {
  int32_t abortAfter = 0;  // isAborted returns 1 from this call on; 0 or less: never
  bool nullVideo = false;
  int32_t nullVideoAt = 0;
  bool nullAudio = false;
  int32_t nullAudioAt = 0;  // first sample frame of the fetch that gets null
  bool deliveredGiven = false;
  int32_t delivered = 0;
  bool callLines = true;
  bool progress = false;
  bool bench = false;  // serve as the benchmark's plain writer makes its blocks
};
