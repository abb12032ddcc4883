// The 32-bit generation's raw streams: 16-bit signed little-endian samples, interleaved, in sample
// frames whose size the request states; 24-bit BGR pixels in frames whose size the request
// states, bottom row first as the host serves them, top row first once the plug-in has flipped
// them. The format names are ffmpeg's.
#pragma once

struct Host32RawFormat {
  static constexpr char kSampleFormat[] = "s16le";
  static constexpr int kChannelSampleBytes = 2;  // one channel's sample in a sample frame
  static constexpr char kPixelFormat[] = "bgr24";
  static constexpr int kPixelBytes = 3;
};
