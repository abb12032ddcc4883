// Everything the engine does differently for the 64-bit host, in one place: UTF-16 save path
// converted to the ANSI code page, lowest-byte flags test, derived frame and sample sizes, fetches
// with format codes, no frame transform, the preparation call, float audio and 16-bit RGBA video
// templates, "Rerevuri2.log".
#pragma once

#include <windows.h>

#include <cstdint>

#include "engine/limits.h"
#include "engine/pumps.h"
#include "host64/request.h"

struct Host64 {
  using Request = OutputRequest64;

  static constexpr const char* kLogName = "Rerevuri2.log";
  static constexpr const char* kAudioTemplate =
      "\"%sffmpeg.exe\" -y -f f32le -acodec pcm_f32le -ac %d -ar %d -i \"-\"%s \"%s%s%s\"";
  static constexpr const char* kVideoTemplate =
      "\"%sffmpeg.exe\" -y -f rawvideo -vcodec rawvideo -pix_fmt rgba64le -s %dx%d -r %d/%d "
      "-i \"-\"%s \"%s%s%s\"";

  static constexpr uint32_t kVideoFormatPA64 = 0x34364150;  // "PA64" in memory order
  static constexpr int32_t kAudioFormatFloat = 3;           // WAVE_FORMAT_IEEE_FLOAT
  static constexpr int32_t kPrepareFirst = 5;
  static constexpr int32_t kPrepareSecond = 10;

  // Every later use of the path (current directory, files, command lines) reads 8-bit text in the
  // ANSI code page, so the conversion must use that page too. Null when it does not fit.
  static const char* SavePath(const Request& r, char (&buffer)[kTextCapacity]) {
    const int bytes = WideCharToMultiByte(CP_ACP, 0, r.savePath, -1, buffer, kTextCapacity,
                                          nullptr, nullptr);
    return bytes > 0 ? buffer : nullptr;
  }

  static uint32_t FlagBits(const Request& r) { return r.flags & 0xFFu; }

  static void Prepare(const Request& r) { r.prepare(kPrepareFirst, kPrepareSecond); }

  // Zero (unusable) when the channel count gives no sensible sample frame.
  static int32_t SampleBytes(const Request& r) {
    const int64_t bytes = static_cast<int64_t>(r.audioChannels) * 4;
    return bytes >= 1 && bytes <= kAudioChunkBytes ? static_cast<int32_t>(bytes) : 0;
  }

  // A frame is width x 8 x height bytes; a size that is not a positive 32-bit value is unusable.
  static bool TakeVideoStream(const Request& r, VideoStream* stream) {
    const int64_t bytes = static_cast<int64_t>(r.width) * 8 * r.height;
    if (bytes < 1 || bytes > INT32_MAX) return false;
    stream->frameBytes = static_cast<int32_t>(bytes);
    stream->rowStride = 0;
    return true;
  }

  static void* FetchVideo(const Request& r, int32_t index) {
    return r.getVideo(index, kVideoFormatPA64);
  }

  static void* FetchAudio(const Request& r, int32_t first, int32_t count, int32_t* delivered) {
    return r.getAudio(first, count, delivered, kAudioFormatFloat);
  }

  static void TransformFrame(void*, const VideoStream&) {}
};
