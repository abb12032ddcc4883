// The generation that this build's tests exercise (what it is, host32/ says), and what the tests
// expect of it, written out here: taken from host32/, a wrong value there would be expected too.
#pragma once

#include "host32/generation.h"

using Gen = Host32;

inline constexpr int kGenerationBits = 32;
inline constexpr const char* kExpectedPluginFile = "Redavuva.dll";
inline constexpr const char* kExpectedHostSimFile = "hostsim32.exe";
inline constexpr const char* kExpectedLogName = "Redavuva.log";  // in the output folder
inline constexpr const char* kExpectedSampleFormat = "s16le";    // as ffmpeg names it
inline constexpr const char* kExpectedPixelFormat = "bgr24";
