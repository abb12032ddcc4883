// The generation that this build's tests exercise.
#pragma once

#include "host32/generation.h"

using Gen = Host32;
inline constexpr const char* kPluginDll = "Redavuva.dll";
inline constexpr const char* kHostSim = "hostsim32.exe";
inline constexpr int kGenerationBits = 32;
