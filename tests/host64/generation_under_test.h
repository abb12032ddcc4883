// The generation that this build's tests exercise (what it is, host64/ says), and what the tests
// expect of it, written out here: taken from host64/, a wrong value there would be expected too.
#pragma once

#include "host64/generation.h"

using Gen = Host64;

inline constexpr int kGenerationBits = 64;
inline constexpr const char* kExpectedPluginFile = "Rerevuri2.dll";
inline constexpr const char* kExpectedHostSimFile = "hostsim64.exe";
inline constexpr const char* kExpectedLogName = "Rerevuri2.log";  // in the output folder
inline constexpr const char* kExpectedSampleFormat = "f32le";     // as ffmpeg names it
inline constexpr const char* kExpectedPixelFormat = "rgba64le";
