/*
 * Computes a sine sample: 440 Hz on channel 0, 880 on channel 1.
 */
#include "hostsim/timeline.h"

#include <cmath>

double Tone(int64_t i, int32_t channel, int32_t rate) {
  if (rate <= 0) return 0.0;
  constexpr double kPi = 3.14159265358979323846;
  return std::sin(2.0 * kPi * 440.0 * (channel + 1.0) * static_cast<double>(i) / rate);
}
