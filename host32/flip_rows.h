// Frames from the 32-bit host arrive bottom row first; the encoder wants the top row first. The
// flip works in place, one pair of rows at a time, without a row buffer.
#pragma once

#include <cstdint>

// Reverses the row order of byteCount bytes in rows of rowStride bytes (at least 1). Rows are
// counted from both ends, so bytes left between the last exchanged pair stay in place.
void* FlipRows(void* frame, uint32_t byteCount, uint32_t rowStride);
