#include "timeline/round_half_away.h"

#include <gtest/gtest.h>

namespace {

// The stand-in host's tone must round exactly as std::lround did: halves away from zero, where
// lrint alone would take them to even.
TEST(RoundHalfAway, RoundsAsLround) {
  struct Case {
    double value;
    long expected;
  } cases[] = {
      {0.5, 1},         {-0.5, -1},         {1.5, 2},         {-1.5, -2},
      {2.5, 3},         {-2.5, -3},         {11999.5, 12000}, {-11999.5, -12000},
      {0.0, 0},         {-0.0, 0},          {12000.0, 12000}, {-12000.0, -12000},
      {1234.25, 1234},  {-1234.75, -1235},  {2.4999999999999996, 2},
      {0.49999999999999994, 0},             {-0.49999999999999994, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundHalfAway(c.value), c.expected) << c.value;
  }
}

}  // namespace
