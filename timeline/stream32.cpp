// The 32-bit host's streams: BGR frames served bottom row first with the row stride
// frameBytes / height, 16-bit little-endian samples in sample frames of sampleBytes. Bytes beyond
// what the picture or the channels fill are 0xEE.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/pumps.h"
#include "host32/generation.h"
#include "timeline/numbers32.h"
#include "timeline/round_half_away.h"
#include "timeline/stream.h"

namespace {

constexpr uint8_t kFill = 0xEE;
constexpr int64_t kPixelBytes = Host32::kPixelBytes;
static_assert(Host32::kChannelSampleBytes == sizeof(int16_t), "samples are 16-bit integers");
constexpr double kAmplitude = 12000.0;

int64_t RowStride(const Timeline& t) { return t.height > 0 ? t.frameBytes / t.height : 0; }

Rgb8 Colour(const Timeline& t, int32_t x, int32_t y, int32_t f) {
  if (t.pattern == Pattern::Testcard) return Nearest8(TestcardColour(t.width, t.height, x, y, f));
  return PatternColour(t.pattern, t.width, x, y, f);
}

// Display row y of frame f in a row of `bytes` bytes: as many pixel bytes as fit, then fill.
void RenderRow(const Timeline& t, int32_t y, int32_t f, uint8_t* out, int64_t bytes) {
  const int64_t pixelBytes = t.width > 0 ? kPixelBytes * t.width : 0;
  const int32_t whole = static_cast<int32_t>(std::min(pixelBytes, bytes) / kPixelBytes);
  uint8_t* p = out;
  for (int32_t x = 0; x < whole; ++x, p += kPixelBytes) {
    const Rgb8 c = Colour(t, x, y, f);
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
  }
  int64_t written = int64_t{whole} * kPixelBytes;
  if (written < bytes && whole < t.width) {
    const Rgb8 c = Colour(t, whole, y, f);
    const uint8_t bgr[3] = {c.b, c.g, c.r};
    for (int k = 0; k < 3 && written < bytes; ++k) out[written++] = bgr[k];
  }
  std::memset(out + written, kFill, static_cast<size_t>(bytes - written));
}

// Exchanges the first row with the last, the second with the one before it and so on, rows
// counted from both ends of the frame, while two rows fit in what is left between them.
void ReverseRows(uint8_t* frame, int64_t bytes, int64_t stride) {
  uint8_t* top = frame;
  uint8_t* bottom = frame + bytes - stride;
  for (int64_t left = bytes; stride > 0 && 2 * stride <= left; left -= 2 * stride) {
    std::swap_ranges(top, top + stride, bottom);
    top += stride;
    bottom -= stride;
  }
}

}  // namespace

int64_t ServedFrameBytes(const Timeline& t) { return t.frameBytes > 0 ? t.frameBytes : 0; }

void RenderServedFrame(const Timeline& t, int32_t f, uint8_t* out) {
  const int64_t bytes = ServedFrameBytes(t);
  const int64_t stride = RowStride(t);
  int64_t offset = 0;
  if (stride > 0) {
    for (int32_t row = 0; row < t.height; ++row, offset += stride) {
      RenderRow(t, t.height - 1 - row, f, out + offset, stride);
    }
  }
  std::memset(out + offset, kFill, static_cast<size_t>(bytes - offset));
}

// The plug-in takes the stream's frame size from the request, when it can flip frames of that size.
int64_t EncodedFrameBytes(const Timeline& t) {
  VideoStream stream;
  return Host32::TakeVideoStream(Request32For(t), &stream) ? stream.frameBytes : 0;
}

void RenderEncodedFrame(const Timeline& t, int32_t f, uint8_t* out) {
  RenderServedFrame(t, f, out);
  ReverseRows(out, t.frameBytes, RowStride(t));
}

void ApplyPluginTransform(const Timeline& t, uint8_t* frame) {
  VideoStream stream;
  if (Host32::TakeVideoStream(Request32For(t), &stream)) Host32::TransformFrame(frame, stream);
}

int64_t SampleFrameBytes(const Timeline& t) { return t.sampleBytes > 0 ? t.sampleBytes : 0; }

bool AudioSent(const Timeline& t) {
  return AudioSampleBytesUsable(Host32::SampleBytes(Request32For(t)));
}

void RenderSamples(const Timeline& t, int64_t first, int32_t count, uint8_t* out) {
  const int64_t frameBytes = SampleFrameBytes(t);
  for (int32_t i = 0; i < count; ++i, out += frameBytes) {
    int64_t written = 0;
    for (int32_t c = 0; c < t.channels && written < frameBytes; ++c) {
      const long value = RoundHalfAway(kAmplitude * TimelineSample(t, first + i, c));
      const uint16_t bits = static_cast<uint16_t>(static_cast<int16_t>(value));
      out[written++] = static_cast<uint8_t>(bits);
      if (written < frameBytes) out[written++] = static_cast<uint8_t>(bits >> 8);
    }
    std::memset(out + written, kFill, static_cast<size_t>(frameBytes - written));
  }
}
