// The 64-bit host's streams: RGBA frames with 16 bits per channel, little-endian, top row first,
// and 32-bit float samples. The plug-in sends both unchanged.
#include <cstring>

#include "engine/pumps.h"
#include "host64/generation.h"
#include "timeline/numbers64.h"
#include "timeline/stream.h"

namespace {

constexpr int64_t kPixelBytes = Host64::kPixelBytes;
constexpr int64_t kChannelBytes = Host64::kChannelSampleBytes;
static_assert(kPixelBytes == 4 * sizeof(uint16_t), "pixels are four 16-bit channels");
static_assert(kChannelBytes == sizeof(float), "samples are 32-bit floats");
constexpr double kAmplitude = 0.37;

void Put16(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

// The ramp's low bytes carry x, f and y, so that every 16-bit channel is distinct.
void RenderPixel(const Timeline& t, int32_t x, int32_t y, int32_t f, uint8_t* p) {
  Put16(p + 6, 0xFFFF);
  if (t.pattern == Pattern::Testcard) {
    const Rgb16 c = TestcardColour(t.width, t.height, x, y, f);
    Put16(p, c.r);
    Put16(p + 2, c.g);
    Put16(p + 4, c.b);
    return;
  }
  const Rgb8 c = PatternColour(t.pattern, t.width, x, y, f);
  if (t.pattern == Pattern::Bars) {
    Put16(p, c.r * 257u);
    Put16(p + 2, c.g * 257u);
    Put16(p + 4, c.b * 257u);
  } else {
    Put16(p, c.r << 8 | (static_cast<uint32_t>(x) & 0xFF));
    Put16(p + 2, c.g << 8 | (static_cast<uint32_t>(f) & 0xFF));
    Put16(p + 4, c.b << 8 | (static_cast<uint32_t>(y) & 0xFF));
  }
}

}  // namespace

int64_t ServedFrameBytes(const Timeline& t) {
  return t.width > 0 && t.height > 0 ? kPixelBytes * t.width * t.height : 0;
}

void RenderServedFrame(const Timeline& t, int32_t f, uint8_t* out) {
  if (ServedFrameBytes(t) == 0) return;
  for (int32_t y = 0; y < t.height; ++y) {
    for (int32_t x = 0; x < t.width; ++x, out += kPixelBytes) RenderPixel(t, x, y, f, out);
  }
}

// The plug-in derives the frame size and takes it when it is a positive 32-bit value.
int64_t EncodedFrameBytes(const Timeline& t) {
  VideoStream stream;
  return Host64::TakeVideoStream(Request64For(t), &stream) ? stream.frameBytes : 0;
}

void RenderEncodedFrame(const Timeline& t, int32_t f, uint8_t* out) {
  RenderServedFrame(t, f, out);
}

void ApplyPluginTransform(const Timeline& t, uint8_t* frame) {
  VideoStream stream;
  if (Host64::TakeVideoStream(Request64For(t), &stream)) Host64::TransformFrame(frame, stream);
}

int64_t SampleFrameBytes(const Timeline& t) {
  return t.channels > 0 ? kChannelBytes * t.channels : 0;
}

bool AudioSent(const Timeline& t) {
  return AudioSampleBytesUsable(Host64::SampleBytes(Request64For(t)));
}

void RenderSamples(const Timeline& t, int64_t first, int32_t count, uint8_t* out) {
  for (int32_t i = 0; i < count; ++i) {
    for (int32_t c = 0; c < t.channels; ++c, out += kChannelBytes) {
      const float value = static_cast<float>(kAmplitude * TimelineSample(t, first + i, c));
      std::memcpy(out, &value, sizeof value);
    }
  }
}
