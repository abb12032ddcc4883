// Everything the engine does differently for the 64-bit host, in one place: UTF-16 save path
// converted to the ANSI code page, lowest-byte flags test, derived frame and sample sizes, fetches
// with format codes, no frame transform, the preparation call; its file names in host64/names.h,
// its raw formats, which name the formats in its command templates and give the sizes and the
// format codes, in host64/raw_format.h.
#pragma once

#include <windows.h>

#include <cstdint>

#include "engine/ansi.h"
#include "engine/limits.h"
#include "engine/pumps.h"
#include "engine/templates.h"
#include "host64/names.h"
#include "host64/raw_format.h"
#include "host64/request.h"

struct Host64 : Host64Names, Host64RawFormat, CommandTemplates<Host64RawFormat> {
  using Request = OutputRequest64;

  static constexpr int kBits = 64;  // the host's and the plug-in's address width

  static constexpr int32_t kPrepareFirst = 5;
  static constexpr int32_t kPrepareSecond = 10;

  // Every later use of the path (current directory, files, command lines) reads 8-bit text in the
  // ANSI code page, so the conversion must use that page too. Null when it does not fit, or when
  // the page cannot hold it exactly.
  static const char* SavePath(const Request& r, char (&buffer)[kTextCapacity]) {
    return ExactAnsiFromWide(r.savePath, buffer, kTextCapacity);
  }

  static uint32_t FlagBits(const Request& r) { return r.flags & 0xFFu; }

  static void Prepare(const Request& r) { r.prepare(kPrepareFirst, kPrepareSecond); }

  // Zero (unusable) when the channel count gives no sensible sample frame.
  static int32_t SampleBytes(const Request& r) {
    const int64_t bytes = static_cast<int64_t>(r.audioChannels) * kChannelSampleBytes;
    return bytes >= 1 && bytes <= kAudioChunkBytes ? static_cast<int32_t>(bytes) : 0;
  }

  // A frame is width x kPixelBytes x height bytes. Both factors must be positive and the product a
  // 32-bit value; the bound is checked by division, so nothing here can overflow.
  static bool TakeVideoStream(const Request& r, VideoStream* stream) {
    if (r.width < 1 || r.height < 1) return false;
    if (r.width > INT32_MAX / kPixelBytes / r.height) return false;
    stream->frameBytes = r.width * kPixelBytes * r.height;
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
