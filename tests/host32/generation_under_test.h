// The generation that this build's tests exercise; what it is, host32/ says.
#pragma once

#include "host32/generation.h"

using Gen = Host32;
inline constexpr int kGenerationBits = Gen::kBits;
