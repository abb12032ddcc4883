// The five encoder jobs: two audio, then three video. Each job owns three settings slots and runs
// only when its name suffix is set and the request asks for its kind.
#pragma once

#include <cstdint>

#include "engine/limits.h"
#include "engine/settings.h"

enum class JobKind { Audio, Video };

inline constexpr uint32_t kVideoWantedBit = 1u << 0;
inline constexpr uint32_t kAudioWantedBit = 1u << 1;

constexpr JobKind KindOfJob(int k) { return k < 2 ? JobKind::Audio : JobKind::Video; }
constexpr int OptionsSlot(int k) { return kFirstJobSlot + 3 * k; }
constexpr int NamePrefixSlot(int k) { return kFirstJobSlot + 3 * k + 1; }
constexpr int NameSuffixSlot(int k) { return kFirstJobSlot + 3 * k + 2; }

// flagBits is the part of the request's flags that the host generation tests.
inline bool JobEligible(int k, const JobSettings& settings, uint32_t flagBits) {
  const uint32_t wanted = KindOfJob(k) == JobKind::Audio ? kAudioWantedBit : kVideoWantedBit;
  return settings.slot[NameSuffixSlot(k)][0] != '\0' && (flagBits & wanted) != 0;
}
