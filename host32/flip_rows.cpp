#include "host32/flip_rows.h"

#include <cstring>

namespace {

void SwapWords(unsigned char* a, unsigned char* b, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; i += 4) {
    uint32_t x;
    uint32_t y;
    std::memcpy(&x, a + i, 4);
    std::memcpy(&y, b + i, 4);
    std::memcpy(a + i, &y, 4);
    std::memcpy(b + i, &x, 4);
  }
}

// Four 4-byte words at a time. The 32-bit build may not assume SSE2, so this variant is compiled
// for it and taken only where the processor has it; the rows of a pair never overlap.
__attribute__((target("sse2"))) void SwapWordBlocks(unsigned char* __restrict a,
                                                    unsigned char* __restrict b,
                                                    uint32_t bytes) {
  uint32_t i = 0;
  for (; i + 16 <= bytes; i += 16) {
    unsigned char x[16];
    unsigned char y[16];
    std::memcpy(x, a + i, 16);
    std::memcpy(y, b + i, 16);
    std::memcpy(a + i, y, 16);
    std::memcpy(b + i, x, 16);
  }
  SwapWords(a + i, b + i, bytes - i);
}

void SwapBytes(unsigned char* a, unsigned char* b, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; ++i) {
    const unsigned char x = a[i];
    a[i] = b[i];
    b[i] = x;
  }
}

using SwapRows = void (*)(unsigned char*, unsigned char*, uint32_t);

SwapRows ChooseSwap(uint32_t rowStride) {
  if (rowStride % 4 != 0) return SwapBytes;
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse2") ? SwapWordBlocks : SwapWords;
}

}  // namespace

void* FlipRows(void* frame, uint32_t byteCount, uint32_t rowStride) {
  unsigned char* top = static_cast<unsigned char*>(frame);
  unsigned char* bottom = top + byteCount - rowStride;
  const SwapRows swap = ChooseSwap(rowStride);
  for (uint32_t remaining = byteCount; 2 * rowStride <= remaining; remaining -= 2 * rowStride) {
    swap(top, bottom, rowStride);
    top += rowStride;
    bottom -= rowStride;
  }
  return frame;
}
