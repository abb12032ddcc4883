/*
 * Checks FlipRows on small frames whose expected result is spelled out as spans of the original.
 * The table covers one to three rows, widths that do not divide evenly into words, a spare byte
 * and odd addresses. Guard bytes around the frame show writes outside it.
 */
#include "host32/flip_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr unsigned char kGuard = 0xEE;
constexpr size_t kGuardBytes = 8;

// The expected frame as a sequence of spans copied from the original frame.
struct Span {
  uint32_t from;
  uint32_t length;
};

TEST(FlipRows, ReversesRowOrderInPlace) {
  struct Case {
    const char* name;
    uint32_t byteCount;
    uint32_t rowStride;
    size_t offset;  // start address relative to an allocation, 1 for an odd address
    // Spans are listed in output order. With 11 bytes and a stride of 5, the rows are bytes 0 to 4
    // and 6 to 10; they change places and byte 5 stays.
    std::vector<Span> expected;
  } cases[] = {
      {"one row of 2 pixels", 6, 6, 0, {{0, 6}}},
      {"two rows of 2 pixels", 12, 6, 0, {{6, 6}, {0, 6}}},
      {"three rows of 2 pixels", 18, 6, 0, {{12, 6}, {6, 6}, {0, 6}}},
      {"one row of 4 pixels", 12, 12, 0, {{0, 12}}},
      {"two rows of 4 pixels", 24, 12, 0, {{12, 12}, {0, 12}}},
      {"three rows of 4 pixels", 36, 12, 0, {{24, 12}, {12, 12}, {0, 12}}},
      {"a byte left between the rows", 11, 5, 0, {{6, 5}, {5, 1}, {0, 5}}},
      {"odd start address", 36, 12, 1, {{24, 12}, {12, 12}, {0, 12}}},
      // Rows of 12 pixels: two blocks of four words and one word left over per row.
      {"three rows of 12 pixels", 108, 36, 0, {{72, 36}, {36, 36}, {0, 36}}},
      {"rows of 12 pixels at an odd address", 72, 36, 1, {{36, 36}, {0, 36}}},
      {"rows of 11 pixels", 99, 33, 0, {{66, 33}, {33, 33}, {0, 33}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> buffer(c.offset + c.byteCount + kGuardBytes, kGuard);
    unsigned char* frame = buffer.data() + c.offset;
    // Values run from 1 to 108 at the most, so the bytes of a frame are distinct and none equals
    // the guard 0xEE.
    for (uint32_t i = 0; i < c.byteCount; ++i) frame[i] = static_cast<unsigned char>(i + 1);

    // Built before the call, because the flip overwrites the original frame.
    std::vector<unsigned char> expected;
    for (const Span& span : c.expected) {
      for (uint32_t i = 0; i < span.length; ++i) expected.push_back(frame[span.from + i]);
    }
    // Catches a table entry whose spans do not add up to the frame.
    ASSERT_EQ(expected.size(), c.byteCount);

    EXPECT_EQ(FlipRows(frame, c.byteCount, c.rowStride), frame);
    EXPECT_EQ(std::vector<unsigned char>(frame, frame + c.byteCount), expected);
    for (size_t i = 0; i < c.offset; ++i) EXPECT_EQ(buffer[i], kGuard) << "before, byte " << i;
    for (size_t i = 0; i < kGuardBytes; ++i) {
      EXPECT_EQ(frame[c.byteCount + i], kGuard) << "after, byte " << i;
    }
  }
}

}  // namespace
