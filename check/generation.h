// What the check takes from this generation's engine build, applied to the request a usual host
// would pass for the user's numbers: the save path as the plug-in reads it, the flag bits it tests,
// its command lines, whether a job's stream can be sent at all, and, for --try, the stream the
// plug-in writes. generationNN.cpp picks the generation.
#pragma once

#include <cstdint>
#include <string>

#include "engine/command.h"
#include "engine/encoder.h"
#include "engine/jobs.h"
#include "engine/pumps.h"
#include "timeline/timeline.h"

// The request's numbers are those of a stand-in host's timeline, whose pattern and tone --try
// streams. A usual project: full HD at 29.97 frames a second with 48 kHz stereo, audio and video
// exported, one second long, in colour bars.
inline Timeline UsualProject() {
  Timeline t;
  t.flags = kVideoWantedBit | kAudioWantedBit;
  t.width = 1920;
  t.height = 1080;
  t.rateNum = 30000;
  t.rateDen = 1001;
  t.frames = 30;
  t.audioRate = 48000;
  t.channels = 2;
  t.samples = 48000;
  t.pattern = Pattern::Bars;
  return t;
}

struct GenerationView {
  const char* pluginName;  // "Redavuva"
  const char* pluginFile;
  const char* logName;
  // The chosen save path's bytes as the plug-in reads them, in buffer; false when the plug-in finds
  // no usable path there and exports nothing.
  bool (*savePath)(const std::wstring& path, char (&buffer)[kTextCapacity]);
  uint32_t (*flagBits)(const Timeline& numbers);
  void (*compose)(int k, const JobSettings& settings, const char* baseName, const Timeline& numbers,
                  CommandLine* command);
  bool (*streamUsable)(int k, const Timeline& numbers);
  // --try: the timeline as this generation's host serves it (the 32-bit one states its frame and
  // sample sizes), and job k's whole stream sent to the encoder through the plug-in's own pump,
  // with the trial's serving (check/trial_serving.h) as the host's operations.
  Timeline (*served)(const Timeline& numbers);
  bool (*pump)(int k, const Timeline& numbers, const EncoderProcess& encoder);
};

const GenerationView& ThisGeneration();

// The program's own name, which its messages begin with: "Redavuva-check".
inline std::string CheckName() { return std::string(ThisGeneration().pluginName) + "-check"; }

// Host is the generation's request maker: Make(numbers) gives the request a usual host passes,
// SavePath(path, buffer) hands the path over as that host does and reads it as the plug-in does,
// Served(numbers) gives the timeline that host serves, ForTrial(request) the request with the
// trial's serving as its operations.
template <class G, class Host>
constexpr GenerationView ViewOf() {
  return {
      G::kPluginName,
      G::kPluginFile,
      G::kLogName,
      Host::SavePath,
      [](const Timeline& n) { return G::FlagBits(Host::Make(n)); },
      [](int k, const JobSettings& settings, const char* baseName, const Timeline& n,
         CommandLine* command) {
        ComposeCommand<G>(k, settings, baseName, Host::Make(n), command);
      },
      [](int k, const Timeline& n) {
        return KindOfJob(k) == JobKind::Audio ? AudioStreamUsable<G>(Host::Make(n))
                                              : VideoStreamUsable<G>(Host::Make(n));
      },
      Host::Served,
      [](int k, const Timeline& n, const EncoderProcess& encoder) {
        const typename G::Request request = Host::ForTrial(Host::Make(n));
        return KindOfJob(k) == JobKind::Audio ? PumpAudio<G>(request, encoder)
                                              : PumpVideo<G>(request, encoder);
      },
  };
}
