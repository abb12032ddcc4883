// Everything the engine does differently for the 32-bit host, in one place: 8-bit save path,
// whole-word flags test, the request's own frame and sample sizes, cdecl fetches, the row flip,
// no preparation call, 16-bit integer audio and BGR video templates; its file names in
// host32/names.h.
#pragma once

#include <cstdint>

#include "engine/limits.h"
#include "engine/naming.h"
#include "engine/pumps.h"
#include "host32/flip_rows.h"
#include "host32/names.h"
#include "host32/request.h"

struct Host32 : Host32Names {
  using Request = OutputRequest32;

  static constexpr int kBits = 32;  // the host's and the plug-in's address width
  static constexpr const char* kAudioTemplate =
      "\"%sffmpeg.exe\" -y -f s16le -acodec pcm_s16le -ac %d -ar %d -i \"-\"%s \"%s%s%s\"";
  static constexpr const char* kVideoTemplate =
      "\"%sffmpeg.exe\" -y -f rawvideo -vcodec rawvideo -pix_fmt bgr24 -s %dx%d -r %d/%d "
      "-i \"-\"%s \"%s%s%s\"";

  // The host's 8-bit path as it stands, or null when it would not fit the path buffer.
  static const char* SavePath(const Request& r, char (&)[kTextCapacity]) {
    return FitsTextBuffer(r.savePath) ? r.savePath : nullptr;
  }

  static uint32_t FlagBits(const Request& r) { return r.flags; }

  static void Prepare(const Request&) {}

  static int32_t SampleBytes(const Request& r) { return r.sampleBytes; }

  // The flip needs a row stride of at least one byte within the frame.
  static bool TakeVideoStream(const Request& r, VideoStream* stream) {
    if (r.height < 1 || r.frameBytes < r.height) return false;
    stream->frameBytes = r.frameBytes;
    stream->rowStride = static_cast<uint32_t>(r.frameBytes / r.height);
    return true;
  }

  static void* FetchVideo(const Request& r, int32_t index) { return r.getVideo(index); }

  static void* FetchAudio(const Request& r, int32_t first, int32_t count, int32_t* delivered) {
    return r.getAudio(first, count, delivered);
  }

  static void TransformFrame(void* frame, const VideoStream& stream) {
    FlipRows(frame, static_cast<uint32_t>(stream.frameBytes), stream.rowStride);
  }
};
