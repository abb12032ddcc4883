// The generation that this build's tests exercise; what it is, host64/ says.
#pragma once

#include "host64/generation.h"

using Gen = Host64;
inline constexpr int kGenerationBits = Gen::kBits;
