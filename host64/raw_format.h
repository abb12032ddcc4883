// The 64-bit generation's raw streams: 32-bit float little-endian samples, interleaved; 16-bit
// little-endian RGBA pixels, top row first, sent as the host serves them. The plug-in derives the
// sizes of sample frames and frames from these and asks the host for the formats by their codes.
// The format names are ffmpeg's.
#pragma once

#include <cstdint>

struct Host64RawFormat {
  static constexpr char kSampleFormat[] = "f32le";
  static constexpr int kChannelSampleBytes = 4;  // one channel's sample in a sample frame
  static constexpr char kPixelFormat[] = "rgba64le";
  static constexpr int kPixelBytes = 8;

  static constexpr uint32_t kVideoFormatPA64 = 0x34364150;  // "PA64" in memory order
  static constexpr int32_t kAudioFormatFloat = 3;           // WAVE_FORMAT_IEEE_FLOAT
};
