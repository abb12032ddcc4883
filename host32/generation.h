// Everything the engine does differently for the 32-bit host, in one place: 8-bit save path,
// whole-word flags test, the request's own frame and sample sizes, cdecl fetches, the row flip,
// no preparation call; its file names in host32/names.h, its raw formats, which name the formats
// in its command templates, in host32/raw_format.h.
#pragma once

#include <cstdint>

#include "engine/limits.h"
#include "engine/naming.h"
#include "engine/pumps.h"
#include "engine/templates.h"
#include "host32/flip_rows.h"
#include "host32/names.h"
#include "host32/raw_format.h"
#include "host32/request.h"

struct Host32 : Host32Names, Host32RawFormat, CommandTemplates<Host32RawFormat> {
  using Request = OutputRequest32;

  static constexpr int kBits = 32;  // the host's and the plug-in's address width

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
