// std::lround without its cost on the 32-bit build: there lround switches the x87 control word
// twice a call, and those switches cost more than the sine itself, by an amount that changes with
// where the linker puts the code (7.6 to 13 ms per 128 KiB block of tone in otherwise identical
// programs). lrint rounds in the current mode, nearest with halves to even, without a switch;
// the remainder, exact for |v| < 2^31, tells the halves that lround takes away from zero.
#pragma once

#include <cmath>

inline long RoundHalfAway(double v) {
  const long r = std::lrint(v);
  const double rest = v - static_cast<double>(r);
  if (rest == 0.5 && v > 0) return r + 1;
  if (rest == -0.5 && v < 0) return r - 1;
  return r;
}
