/*
 * Checks how file system figures become a line of text. statDisk reads the block counts of a path,
 * diskFiguresFit tells whether the sizes stay within signed 64 bits, and diskUsageText writes
 * total, free size and percentage, or an empty text when there is nothing to show.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "probes.hpp"

using namespace vsi;

// The unit is chosen before rounding, so 1048575 stays in Kb and reads "1024.00 Kb". With 0
// decimals the figure is cut, not rounded; 1 still gives two decimals. Gb is the largest unit.
TEST(SizeText, UnitsAndDecimals) {
  struct Case { long long size; int ndec; const char* want; };
  const Case cases[] = {
      {1023, 2, "1023 bytes"}, {0, 0, "0 bytes"}, {1024, 2, "1.00 Kb"}, {1024, 0, "1 Kb"},
      {1536, 2, "1.50 Kb"}, {1536, 0, "1 Kb"}, {1048575, 2, "1024.00 Kb"}, {1048575, 0, "1023 Kb"},
      {1048576, 2, "1.00 Mb"}, {1073741824, 2, "1.00 Gb"}, {2199023255552LL, 2, "2048.00 Gb"},
      {1536, 1, "1.50 Kb"}, {1024000000LL, 2, "976.56 Mb"}, {1024000000LL, 0, "976 Mb"},
  };
  for (const auto& c : cases) EXPECT_EQ(sizeText(c.size, c.ndec), c.want) << c.size << "/" << c.ndec;
}

// The free size comes from the third figure and the percentage from the fourth: 550000 blocks of
// 4096 bytes are 2.10 Gb, while 543000 of 921600 is 58%; 550000 would give 59%.
TEST(DiskUsage, TextFromTheFigures) {
  struct Case { DiskStats st; const char* label; const char* want; };
  const Case cases[] = {
      {{4096, 921600, 550000, 543000}, "Flash", "Flash: 3.52 Gb, 2.10 Gb (58%) libre"},
      {{4096, 921600, 550000, 543000}, "", "3.52 Gb, 2.10 Gb (58%) libre"},
      {{1024, 3, 1, 1}, "HDD", "HDD: 3.00 Kb, 1.00 Kb (33%) libre"},   // percentage rounded down
      {{4096, 0, 0, 0}, "HDD", ""},
      {{0, 100, 50, 50}, "HDD", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(diskUsageText(c.st, c.label, "libre"), c.want) << c.label;
  EXPECT_FALSE(statDisk("/nonexistent/hdd/"));
  auto root = statDisk("/");
  ASSERT_TRUE(root);
  EXPECT_GT(root->blocks, 0u);
}

// Sizes in bytes past 64 bits are no figures for the text here: the binding counts them itself.
TEST(DiskUsage, FiguresThatFitInSixtyFourBits) {
  const std::uint64_t max = LLONG_MAX;
  struct Case { DiskStats st; bool fit; };
  // In the row with 1 << 62 blocks the product is 2^74, which wraps to 0 in 64 bits, so a check
  // made on the product itself would miss it.
  const Case cases[] = {
      {{4096, 921600, 550000, 543000}, true},
      {{1, max, max, max / 100}, true},
      {{1, max, 0, max / 100 + 1}, false},       // 100 times the available blocks
      {{2, max / 2 + 1, 0, 0}, false},           // the total
      {{4096, 1, max / 4096 + 1, 0}, false},     // the free size
      {{4096, std::uint64_t(1) << 62, 12, 12}, false},
      {{0, ~std::uint64_t(0), ~std::uint64_t(0), 0}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(diskFiguresFit(c.st), c.fit) << c.st.bsize << " " << c.st.blocks;
    if (!c.fit) {
      EXPECT_EQ(diskUsageText(c.st, "HDD", "libre"), "");
    }
  }
  EXPECT_EQ(diskUsageText({1, max, max, max / 100}, "", "libre"), "8589934592.00 Gb, 8589934592.00 Gb (0%) libre");
}
