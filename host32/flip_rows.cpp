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

void SwapBytes(unsigned char* a, unsigned char* b, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; ++i) {
    const unsigned char x = a[i];
    a[i] = b[i];
    b[i] = x;
  }
}

}  // namespace

void* FlipRows(void* frame, uint32_t byteCount, uint32_t rowStride) {
  unsigned char* top = static_cast<unsigned char*>(frame);
  unsigned char* bottom = top + byteCount - rowStride;
  const bool words = rowStride % 4 == 0;
  for (uint32_t remaining = byteCount; 2 * rowStride <= remaining; remaining -= 2 * rowStride) {
    if (words) {
      SwapWords(top, bottom, rowStride);
    } else {
      SwapBytes(top, bottom, rowStride);
    }
    top += rowStride;
    bottom -= rowStride;
  }
  return frame;
}
