// The synthetic timeline's test card, tone and sweep, and the sizes a 32-bit request states for it.
#include "timeline/timeline.h"

#include <algorithm>
#include <cmath>

#include "host32/raw_format.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint16_t kWhite = 65535;
constexpr double kSweepLowHz = 20.0;
constexpr double kSweepHighHz = 20000.0;
constexpr double kSweepHighestOfRate = 0.45;  // below the Nyquist frequency, with room to spare
constexpr double kFadeSeconds = 0.01;         // no click at either end of the sweep

// v of steps 0 .. count-1 spread over 0 .. 65535, rounded.
uint16_t RampLevel(int64_t v, int64_t count) {
  // One step would make the divisor below zero.
  if (count <= 1) return 0;
  // Adding half the divisor rounds to nearest: step 1 of 3 gives (65535 + 1) / 2 = 32768. The
  // 64-bit v keeps the product from overflowing.
  return static_cast<uint16_t>((v * kWhite + (count - 1) / 2) / (count - 1));
}

Rgb16 Grey(uint16_t v) { return {v, v, v}; }

bool InMovingSquare(int32_t x, int32_t y, int32_t f, int32_t left, int32_t top, int32_t width,
                    int32_t height) {
  const int32_t side = std::max(1, std::min(width, height) / 3);
  // The offset wraps before the square leaves its area, and a modulus of at least 1 avoids a
  // division by zero when the square fills it. A 22 by 24 area has side 7, so dx repeats modulo 15
  // and dy modulo 17.
  const int32_t dx = (4 * f) % std::max(1, width - side);
  const int32_t dy = (3 * f) % std::max(1, height - side);
  return x >= left + dx && x < left + dx + side && y >= top + dy && y < top + dy + side;
}

double Sweep(int64_t i, int64_t count, int32_t rate) {
  const double high = std::min(kSweepHighHz, kSweepHighestOfRate * rate);
  // This also protects the divisions below: seconds would be 0 without samples, and growth 0 with
  // high at 20 Hz.
  if (i >= count || high <= kSweepLowHz) return 0.0;
  const double seconds = static_cast<double>(count) / rate;
  const double at = static_cast<double>(i) / rate;
  const double growth = std::log(high / kSweepLowHz);
  // The phase is the integral of the frequency 20 * exp(growth * at / seconds), which climbs from
  // 20 Hz to high; frequency times time would overshoot.
  const double phase =
      2.0 * kPi * kSweepLowHz * seconds / growth * (std::exp(at / seconds * growth) - 1.0);
  const double fade = std::min({1.0, at / kFadeSeconds, (seconds - at) / kFadeSeconds});
  // Squaring the sine starts and ends the fade without a slope; halfway, the gain is 0.5.
  return std::sin(phase) * std::sin(0.5 * kPi * fade) * std::sin(0.5 * kPi * fade);
}

}  // namespace

int32_t PackedFrameBytes32(const Timeline& t) {
  // Unsigned factors wrap modulo 2^32 where signed overflow would be undefined, so a huge size can
  // come out negative.
  return static_cast<int32_t>(static_cast<uint32_t>(Host32RawFormat::kPixelBytes) *
                              static_cast<uint32_t>(t.width) * static_cast<uint32_t>(t.height));
}

int32_t PackedSampleBytes32(const Timeline& t) {
  return static_cast<int32_t>(static_cast<uint32_t>(Host32RawFormat::kChannelSampleBytes) *
                              static_cast<uint32_t>(t.channels));
}

Rgb16 TestcardColour(int32_t width, int32_t height, int32_t x, int32_t y, int32_t f) {
  if (y < height / 4) {
    const Rgb8 c = PatternColour(Pattern::Bars, width, x, y, f);
    return {static_cast<uint16_t>(c.r * 257u), static_cast<uint16_t>(c.g * 257u),
            static_cast<uint16_t>(c.b * 257u)};
  }
  if (y < height / 2) return Grey(RampLevel(x, width));
  const int32_t lowerTop = height / 2;
  if (x < width / 3) return Grey(RampLevel(y - lowerTop, height - lowerTop));
  if (x < 2 * width / 3) return Grey((x + y) % 2 == 0 ? 0 : kWhite);
  const int32_t left = 2 * width / 3;
  return Grey(InMovingSquare(x, y, f, left, lowerTop, width - left, height - lowerTop) ? kWhite
                                                                                       : 0);
}

double Tone(int64_t i, int32_t channel, int32_t rate) {
  if (rate <= 0) return 0.0;
  return std::sin(2.0 * kPi * 440.0 * (channel + 1.0) * static_cast<double>(i) / rate);
}

double TimelineSample(const Timeline& t, int64_t i, int32_t channel) {
  if (t.pattern != Pattern::Testcard) return Tone(i, channel, t.audioRate);
  if (t.audioRate <= 0) return 0.0;
  // Widening before doubling prevents overflow. Of 4800 samples the sweep takes 3200, and Sweep
  // returns 0 from there on.
  return Sweep(i, int64_t{t.samples} * 2 / 3, t.audioRate) / (channel + 1.0);
}
