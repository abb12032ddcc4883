// The generation that this build's tests exercise.
#pragma once

#include "host64/generation.h"

using Gen = Host64;
inline constexpr const char* kPluginDll = "Rerevuri2.dll";
inline constexpr const char* kHostSim = "hostsim64.exe";
inline constexpr int kGenerationBits = 64;
