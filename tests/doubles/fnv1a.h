// FNV-1a, 64-bit: the digest the encoder double records of the bytes it read, so that tests can
// compare a stream without keeping a copy of it.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint64_t kFnv1a64Start = 0xcbf29ce484222325ull;

// Folds bytes into a running digest; start from kFnv1a64Start.
inline uint64_t Fnv1a64(uint64_t digest, const void* bytes, size_t count) {
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < count; ++i) {
    digest ^= p[i];
    digest *= 0x100000001b3ull;
  }
  return digest;
}
