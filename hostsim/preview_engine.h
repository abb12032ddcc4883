// What the preview takes from this generation's engine build, applied to the very request that
// export would pass: the save path as the plug-in reads it, the flag bits it tests, its command
// lines and whether a job's stream can be sent at all. previewNN.cpp picks the generation.
#pragma once

#include <cstdint>

#include "engine/command.h"
#include "engine/pumps.h"
#include "hostsim/generation.h"

struct PreviewEngine {
  const char* logName;
  // Null when the plug-in finds no usable save path and does nothing.
  const char* (*savePath)(const RequestBytes& request, char (&buffer)[kTextCapacity]);
  uint32_t (*flagBits)(const RequestBytes& request);
  void (*compose)(int k, const JobSettings& settings, const char* baseName,
                  const RequestBytes& request, CommandLine* command);
  // False when job k's pump would give up at its first block, which abandons the export.
  bool (*streamUsable)(int k, const RequestBytes& request);
};

const PreviewEngine& ThisEngine();

template <class G>
const typename G::Request& RequestOf(const RequestBytes& bytes) {
  return *static_cast<const typename G::Request*>(bytes.data);
}

template <class G>
constexpr PreviewEngine EngineOf() {
  return {
      G::kLogName,
      [](const RequestBytes& r, char (&buffer)[kTextCapacity]) {
        return G::SavePath(RequestOf<G>(r), buffer);
      },
      [](const RequestBytes& r) { return G::FlagBits(RequestOf<G>(r)); },
      [](int k, const JobSettings& settings, const char* baseName, const RequestBytes& r,
         CommandLine* command) { ComposeCommand<G>(k, settings, baseName, RequestOf<G>(r), command); },
      [](int k, const RequestBytes& r) {
        const typename G::Request& request = RequestOf<G>(r);
        if (KindOfJob(k) == JobKind::Audio) {
          return request.sampleCount <= 0 || AudioSampleBytesUsable(G::SampleBytes(request));
        }
        VideoStream stream;
        return request.frameCount <= 0 || G::TakeVideoStream(request, &stream);
      },
  };
}
