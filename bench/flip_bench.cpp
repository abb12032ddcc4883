// FlipRows against memcpy of the same BGR frame in one process. Both move the frame's bytes once
// per pass: the flip reads and writes every byte in place (it swaps rows pairwise from both
// ends), memcpy reads the frame and writes a copy into a second buffer. Throughput counts the
// frame's bytes per pass for both; each figure is the median of several timed rounds, the two
// kinds alternating so that both see the same machine state.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/clock.h"
#include "host32/flip_rows.h"
#include "host32/raw_format.h"

namespace {

constexpr int kRounds = 9;
constexpr int64_t kBytesPerRound = int64_t{512} << 20;

// Keeps the compiler from dropping a copy whose result is never read.
void Touch(void* p) { asm volatile("" : : "r"(p) : "memory"); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void Compare(int32_t width, int32_t height) {
  const uint32_t stride = Host32RawFormat::kPixelBytes * static_cast<uint32_t>(width);
  const uint32_t bytes = stride * static_cast<uint32_t>(height);
  std::vector<uint8_t> frame(bytes);
  std::vector<uint8_t> copy(bytes);
  for (uint32_t i = 0; i < bytes; ++i) frame[i] = static_cast<uint8_t>(i * 7 + i / stride);
  const int passes = static_cast<int>(std::max<int64_t>(1, kBytesPerRound / bytes));

  std::vector<double> flipRates;
  std::vector<double> copyRates;
  for (int round = 0; round < kRounds; ++round) {
    int64_t t0 = NowMicros();
    for (int p = 0; p < passes; ++p) {
      FlipRows(frame.data(), bytes, stride);
      Touch(frame.data());
    }
    int64_t t1 = NowMicros();
    flipRates.push_back(double(bytes) * passes / double(t1 - t0));  // bytes/us = MB/s
    t0 = NowMicros();
    for (int p = 0; p < passes; ++p) {
      std::memcpy(copy.data(), frame.data(), bytes);
      Touch(copy.data());
    }
    t1 = NowMicros();
    copyRates.push_back(double(bytes) * passes / double(t1 - t0));
  }
  const double flip = Median(flipRates);
  const double memcpyRate = Median(copyRates);
  std::printf("win32 flip %dx%d BGR (%u-byte rows): FlipRows %.0f MB/s | memcpy %.0f MB/s | "
              "flip/memcpy %.3f\n",
              width, height, stride, flip, memcpyRate, flip / memcpyRate);
}

}  // namespace

int main() {
  Compare(640, 360);
  Compare(1920, 1080);
  return 0;
}
