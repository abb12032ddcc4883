// What the check takes from this generation's engine build, applied to the request a usual host
// would pass for the user's numbers: the save path as the plug-in reads it, the flag bits it tests,
// its command lines, whether a job's stream can be sent at all, and, for --try, the stream the
// plug-in writes. generationNN.cpp picks the generation.
#pragma once

#include <cstdint>
#include <string>

#include "engine/command.h"
#include "engine/jobs.h"
#include "engine/pumps.h"
#include "hostsim/timeline.h"

// The numbers of the host's request. The defaults are a usual project: full HD at 29.97 frames a
// second with 48 kHz stereo, audio and video exported, one second long.
struct RequestNumbers {
  uint32_t flags = kVideoWantedBit | kAudioWantedBit;
  int32_t width = 1920;
  int32_t height = 1080;
  int32_t rateNum = 30000;
  int32_t rateDen = 1001;
  int32_t frames = 30;
  int32_t audioRate = 48000;
  int32_t channels = 2;
  int32_t samples = 48000;
};

struct GenerationView {
  const char* logName;
  // The chosen save path's bytes as the plug-in reads them, in buffer; false when the plug-in finds
  // no usable path there and exports nothing.
  bool (*savePath)(const std::wstring& path, char (&buffer)[kTextCapacity]);
  uint32_t (*flagBits)(const RequestNumbers& numbers);
  void (*compose)(int k, const JobSettings& settings, const char* baseName,
                  const RequestNumbers& numbers, CommandLine* command);
  bool (*streamUsable)(int k, const RequestNumbers& numbers);
  // --try: the host's pattern and tone for these numbers, the plug-in's video stream parameters
  // (false: no frame can be sent), its sample frame size and its transform of a served frame.
  Timeline (*timeline)(const RequestNumbers& numbers);
  bool (*videoStream)(const RequestNumbers& numbers, VideoStream* stream);
  int32_t (*sampleBytes)(const RequestNumbers& numbers);
  void (*transformFrame)(void* frame, const VideoStream& stream);
};

const GenerationView& ThisGeneration();

// Host is the generation's request maker: Make(numbers) gives the request a usual host passes,
// SavePath(path, buffer) hands the path over as that host does and reads it as the plug-in does.
template <class G, class Host>
constexpr GenerationView ViewOf() {
  return {
      G::kLogName,
      Host::SavePath,
      [](const RequestNumbers& n) { return G::FlagBits(Host::Make(n)); },
      [](int k, const JobSettings& settings, const char* baseName, const RequestNumbers& n,
         CommandLine* command) { ComposeCommand<G>(k, settings, baseName, Host::Make(n), command); },
      [](int k, const RequestNumbers& n) {
        return KindOfJob(k) == JobKind::Audio ? AudioStreamUsable<G>(Host::Make(n))
                                              : VideoStreamUsable<G>(Host::Make(n));
      },
      Host::MakeTimeline,
      [](const RequestNumbers& n, VideoStream* stream) {
        return G::TakeVideoStream(Host::Make(n), stream);
      },
      [](const RequestNumbers& n) { return G::SampleBytes(Host::Make(n)); },
      G::TransformFrame,
  };
}

// The pattern and tone every generation serves: colour bars, so a decoded try looks like a test
// card.
inline Timeline TrialTimeline(const RequestNumbers& n) {
  Timeline t;
  t.flags = n.flags;
  t.width = n.width;
  t.height = n.height;
  t.rateNum = n.rateNum;
  t.rateDen = n.rateDen;
  t.frames = n.frames;
  t.audioRate = n.audioRate;
  t.channels = n.channels;
  t.samples = n.samples;
  t.pattern = Pattern::Bars;
  return t;
}
