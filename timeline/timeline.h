// The synthetic timeline every export serves: the numbers of its request and a deterministic
// picture and tone, so that what an encoder receives can be computed again byte for byte.
#pragma once

#include <cstdint>

#include "engine/jobs.h"

enum class Pattern { Ramp, Bars, Testcard };

struct Timeline {
  uint32_t flags = kVideoWantedBit | kAudioWantedBit;
  int32_t width = 64;
  int32_t height = 48;
  int32_t rateNum = 25;
  int32_t rateDen = 1;
  int32_t frames = 10;
  int32_t audioRate = 48000;
  int32_t channels = 2;
  int32_t samples = 4800;
  int32_t frameBytes = 0;   // 32-bit request only
  int32_t sampleBytes = 0;  // 32-bit request only
  uint32_t field36 = 0;     // 64-bit request only
  Pattern pattern = Pattern::Ramp;
};

// The frame and sample frame sizes that a 32-bit request states for tightly packed frames and
// sample frames of the timeline's numbers, in the host's 32-bit arithmetic.
int32_t PackedFrameBytes32(const Timeline& t);
int32_t PackedSampleBytes32(const Timeline& t);

struct Rgb8 {
  uint8_t r;
  uint8_t g;
  uint8_t b;
};

struct Rgb16 {
  uint16_t r;
  uint16_t g;
  uint16_t b;
};

// 75% colour bars, left to right.
inline constexpr Rgb8 kBars[8] = {{191, 191, 191}, {191, 191, 0}, {0, 191, 191}, {0, 191, 0},
                                  {191, 0, 191},   {191, 0, 0},   {0, 0, 191},   {0, 0, 0}};

// Display pixel (x, y), y = 0 the top row, of frame f. The ramp makes every row and every frame
// differ; each bar is width / 8 columns wide and the last one takes the rest.
inline Rgb8 PatternColour(Pattern pattern, int32_t width, int32_t x, int32_t y, int32_t f) {
  if (pattern == Pattern::Bars) {
    const int32_t barWidth = width / 8;
    const int32_t bar = barWidth > 0 && x / barWidth < 8 ? x / barWidth : 7;
    return kBars[bar];
  }
  const uint32_t ux = static_cast<uint32_t>(x);
  const uint32_t uy = static_cast<uint32_t>(y);
  const uint32_t uf = static_cast<uint32_t>(f);
  return {static_cast<uint8_t>((uy >> 8) * 16 + 5 * uf), static_cast<uint8_t>(uy),
          static_cast<uint8_t>(ux + 3 * uf)};
}

// The test card, for measuring what an encoder keeps, at 16 bits a channel (white 65535):
//   rows [0, h/4)      the 75% bars above, 8-bit values times 257;
//   rows [h/4, h/2)    a grey ramp, black in column 0 to white in column w-1;
//   rows [h/2, h) in columns [0, w/3)     a grey ramp, black in row h/2 to white in row h-1;
//                 in columns [w/3, 2w/3)  a checkerboard of single black and white pixels;
//                 in columns [2w/3, w)    a white square on black that moves every frame.
// Bounds are integer divisions of width w and height h.
Rgb16 TestcardColour(int32_t width, int32_t height, int32_t x, int32_t y, int32_t f);

// A 16-bit channel rounded to the nearest 8-bit level.
inline uint8_t Nearest8(uint16_t v) { return static_cast<uint8_t>((v * 255u + 32767u) / 65535u); }

inline Rgb8 Nearest8(Rgb16 c) { return {Nearest8(c.r), Nearest8(c.g), Nearest8(c.b)}; }

// sin(2*pi*440*(channel+1)*i/rate) for sample frame i; 0 for a rate that gives no tone. One
// out-of-line function, so that serving and the expected stream round the same values.
double Tone(int64_t i, int32_t channel, int32_t rate);

// Sample frame i of a channel, from -1 to 1: the tone, or with the test card a logarithmic sweep
// from 20 Hz to 20 kHz (at most 0.45 of the rate) over the first two thirds of the samples, then
// silence; channel c at 1/(c+1) of full scale.
double TimelineSample(const Timeline& t, int64_t i, int32_t channel);
