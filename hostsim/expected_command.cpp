// expected: the exact bytes an encoder must receive for the whole video and audio streams, frame
// by frame and block by block, so that long timelines need little memory.
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "common/text.h"
#include "hostsim/commands.h"
#include "hostsim/generation.h"
#include "timeline/stream.h"

namespace {

// Bounds the audio buffer whatever the stream's length.
constexpr int32_t kSampleFramesPerBlock = 4096;

bool Fail(const char* what, const std::wstring& path) {
  std::fprintf(stderr, "hostsim%d: %s %s\n", HostBits(), what, ToUtf8(path).c_str());
  return false;
}

// Closes the file even after a failed write, and counts a failed close as a failed write, because
// buffered bytes may reach the disk only then.
bool Finish(FILE* file, bool written, const std::wstring& path) {
  const bool closed = std::fclose(file) == 0;
  return written && closed ? true : Fail("cannot write", path);
}

bool WriteVideo(const Timeline& t, const std::wstring& path) {
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (file == nullptr) return Fail("cannot create", path);
  // With no frames the size is not asked for, and the file is still created but left empty.
  const int64_t frameBytes = t.frames > 0 ? EncodedFrameBytes(t) : 0;
  bool written = true;
  if (frameBytes > 0) {
    // The non-throwing form turns a frame too large for memory into a message and a failed command
    // instead of an exception.
    std::unique_ptr<uint8_t[]> frame(new (std::nothrow) uint8_t[frameBytes]);
    if (frame == nullptr) {
      std::fclose(file);
      return Fail("no memory for a frame of", path);
    }
    for (int32_t f = 0; f < t.frames && written; ++f) {
      RenderEncodedFrame(t, f, frame.get());
      written = std::fwrite(frame.get(), 1, frameBytes, file) == static_cast<size_t>(frameBytes);
    }
  }
  return Finish(file, written, path);
}

bool WriteAudio(const Timeline& t, const std::wstring& path) {
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (file == nullptr) return Fail("cannot create", path);
  bool written = true;
  if (t.samples > 0 && AudioSent(t)) {
    const int64_t blockBytes = kSampleFramesPerBlock * SampleFrameBytes(t);
    std::unique_ptr<uint8_t[]> block(new uint8_t[blockBytes]);
    for (int32_t first = 0; first < t.samples && written; first += kSampleFramesPerBlock) {
      // The last block may be short: 10000 sample frames go out as 4096, 4096 and 1808.
      const int32_t count =
          t.samples - first < kSampleFramesPerBlock ? t.samples - first : kSampleFramesPerBlock;
      RenderSamples(t, first, count, block.get());
      const size_t bytes = static_cast<size_t>(count * SampleFrameBytes(t));
      written = std::fwrite(block.get(), 1, bytes, file) == bytes;
    }
  }
  return Finish(file, written, path);
}

}  // namespace

// An empty path means that the stream was not asked for. Video goes first, and if it fails the
// audio file is not even created.
int RunExpectedCommand(const CliOptions& options) {
  if (!options.videoFile.empty() && !WriteVideo(options.timeline, options.videoFile)) {
    return kUsageExit;
  }
  if (!options.audioFile.empty() && !WriteAudio(options.timeline, options.audioFile)) {
    return kUsageExit;
  }
  return 0;
}
