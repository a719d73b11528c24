/*
 * Checks the two steps from meminfo text to memory figures. parseMeminfo finds the free and total
 * kB and says by its kind whether they can be used; memoryFigures turns such a pair into bytes and
 * whole percentages, or gives nothing when the pair is impossible.
 */
#include <gtest/gtest.h>

#include <climits>

#include "probes.hpp"

using namespace vsi;

// A missing MemFree still gives a Pair with 0 free, but a missing or zero total gives NoTotal. A
// key whose second word is no whole number gives Error, and both figures are then 0.
TEST(Meminfo, PairNoTotalOrError) {
  struct Case { const char* text; Memory::Kind kind; long long free, total; };
  const Case cases[] = {
      {"MemTotal: 1000 kB\nMemFree: 400 kB\nBuffers: 1 kB\n", Memory::Pair, 400, 1000},
      {"x MemTotal: 1000\nMemFree: 3\nX\n", Memory::Error, 0, 0},    // the key anywhere, the figure second
      {"MemTotal: 1000 kB\nBuffers: 1 kB\n", Memory::Pair, 0, 1000},
      {"Buffers: 1 kB\nMemTotal: 1000 kB", Memory::NoTotal, 0, 0},    // last line, even without a line feed
      {"MemTotal: 0 kB\nX\n", Memory::NoTotal, 0, 0},
      {"MemTotal: 1.5 kB\nX\n", Memory::Error, 0, 0},
      {"MemFree:\nMemTotal: 1 kB\nX\n", Memory::Error, 0, 0},
      {"", Memory::NoTotal, 0, 0},
  };
  for (const auto& c : cases) {
    auto got = parseMeminfo(c.text);
    EXPECT_EQ(got.kind, c.kind) << c.text;
    EXPECT_EQ(got.freeKb, c.free) << c.text;
    EXPECT_EQ(got.totalKb, c.total) << c.text;
  }
  EXPECT_EQ(readMeminfo("/nonexistent/meminfo").kind, Memory::Error);
}

// Each share is rounded down by itself, so used and free may add up to 99: 333333 of 1000000 gives
// 33 free and 66 used.
TEST(Meminfo, FiguresOnlyFromAReading) {
  struct Case { long long free, total; bool reading; long long used = 0, freeShare = 0, gauge = 0; };
  // This is 2^53 - 1; one more, times 1024, is 2^63 and no longer fits in a long long.
  const long long largest = LLONG_MAX / 1024;  // the largest total whose byte count fits
  const Case cases[] = {
      {400000, 1000000, true, 60, 40, 60},
      {333333, 1000000, true, 66, 33, 66},
      {0, largest, true, 100, 0, 100},
      {largest, largest, true, 0, 100, 0},
      {0, largest + 1, false},
      {0, LLONG_MAX, false},
      {-5, 1000, false},
      {LLONG_MIN, 1000, false},
      {1001, 1000, false},
      {0, 0, false},
      {0, -5, false},
  };
  for (const auto& c : cases) {
    auto got = memoryFigures(c.free, c.total);
    ASSERT_EQ(got.has_value(), c.reading) << c.free << " of " << c.total;
    // A refused pair holds no value, so the comparisons below would read an empty optional.
    if (!got) continue;
    EXPECT_EQ(got->totalBytes, c.total * 1024);
    EXPECT_EQ(got->freeBytes, c.free * 1024);
    EXPECT_EQ(got->usedShare, c.used);
    EXPECT_EQ(got->freeShare, c.freeShare);
    EXPECT_EQ(got->gaugeShare, c.gauge);
  }
}
