/*
 * Checks the system probes from raw kernel text to the figures shown. Processor counters go
 * through parseCpuSample or readCpuSample, and usageShares compares two such samples; memory goes
 * through parseMeminfo and then memoryFigures; disk figures go from DiskStats to text. Most
 * parsing is tested on strings in tables, while files, a pipe and the root folder cover the
 * reading itself.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <future>
#include <string>
#include <thread>

#include "../scratch.hpp"
#include "probes.hpp"
#include "util.hpp"

using namespace vsi;

// The total is the sum of all columns, and busy is that sum without the fourth and fifth: 10 + 1 +
// 5 + 80 + 4 = 100, less 84, gives 16. A line needs at least five columns. Other lines before the
// first processor line are skipped, but after it the first line of another kind ends the reading.
// A bad line ends it too, and the records before it are kept.
TEST(CpuSample, ReadsCpuLinesUntilABadOne) {
  struct Case { const char* stat; std::vector<CpuRecord> want; };
  const Case cases[] = {
      {"cpu  10 1 5 80 4 0 0 0 0 0\ncpu0 5 0 2 40 3\nintr 5 6\n", {{"cpu", 100, 16}, {"cpu0", 50, 7}}},
      {"cpu 1 2 3 4 5 6 7 8 9 10 11 12\n", {{"cpu", 78, 69}}},            // however many columns
      {"cpu 1 2 3 4 5\ncpu0 1 +2 3 4 5\n", {{"cpu", 15, 6}, {"cpu0", 15, 6}}},  // a plus sign is a number
      // counters the kernel never writes end the reading, so that no figure can overflow
      {"cpu 1 2 3 4 5\ncpu0 1 2 -3 4 5\ncpu1 1 2 3 4 5\n", {{"cpu", 15, 6}}},
      {"cpu 1 2 3 4 5\ncpu0 9223372036854775807 1 0 0 0\n", {{"cpu", 15, 6}}},
      {"cpu 4611686018427387904 4611686018427387904 0 0 0\n", {}},
      {"cpu 9223372036854775806 0 0 1 0\n", {{"cpu", LLONG_MAX, LLONG_MAX - 1}}},  // the largest total
      {"cpu 1 2 3 4 5\ncpu0 1 2 3x 4 5\ncpu1 1 2 3 4 5\n", {{"cpu", 15, 6}}},
      {"cpu 1 2 3 4\n", {}},
      {"cpu\n", {}},
      {"cpu 1 2 3 4 99999999999999999999\n", {}},                          // out of range
      {"ctxt 1\n cpu 1 2 3 4 5\n", {}},
      {"ctxt 1\ncpu 1 2 3 4 5\nintr 1\ncpu0 1 2 3 4 5\n", {{"cpu", 15, 6}}},  // the processor lines end
      // a line that is no UTF-8 text ends the reading; UTF-8 beyond ASCII is read
      {"cpu\xe9 1 2 3 4 5\ncpu0 1 2 3 4 5\n", {}},
      {"cpu 1 2 3 4 5\ncpu\xed\xa0\x80 1 2 3 4 5\n", {{"cpu", 15, 6}}},
      {"cpu 1 2 3 4 5\ncpu\xc3\xa9 1 2 3 4 5\n", {{"cpu", 15, 6}, {"cpu\xc3\xa9", 15, 6}}},
      {"ctxt \xff\ncpu 1 2 3 4 5\n", {}},
      {"cpu 1 2 3 4 5\nintr \xff\n", {{"cpu", 15, 6}}},                  // not read at all
      {"", {}},
  };
  for (const auto& c : cases) {
    auto got = parseCpuSample(c.stat);
    // The loop below indexes both vectors, so a difference in length has to end the test here.
    ASSERT_EQ(got.size(), c.want.size()) << c.stat;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].name, c.want[i].name) << c.stat;
      EXPECT_EQ(got[i].total, c.want[i].total) << c.stat;
      EXPECT_EQ(got[i].busy, c.want[i].busy) << c.stat;
    }
  }
  EXPECT_TRUE(readCpuSample("/nonexistent/stat").empty());
}

// Reading from a file must give the records that parsing the whole text gives, wherever the reads
// happen to cut the lines.
TEST(CpuSample, ReadsTheSameAsTheText) {
  std::string many;  // more processor lines than one read takes
  // The 300 lines come to 4990 bytes.
  for (int i = 0; i < 300; ++i) many += "cpu" + std::to_string(i) + " 1 2 3 4 5\n";
  // In the row with "x" the bad line stands between two full blocks, so 300 records are expected
  // and none from the second block.
  const std::string texts[] = {
      "cpu 1 2 3 4 5",  // no line feed at the end
      "cpu 1 2 3 4 5\ncpu0 1 2 3 4 5\n",
      many,
      many + "intr 1\n",
      many + "cpu 1 2 x 4 5\n" + many,
      "ctxt 1\n" + many + "intr 1\ncpu 1 2 3 4 5\n",
  };
  Scratch s;
  const std::string path = s / "stat";
  for (const auto& text : texts) {
    put(path, text);
    auto got = readCpuSample(path), want = parseCpuSample(text);
    ASSERT_EQ(got.size(), want.size()) << text.substr(0, 40);
    // Names are enough here: the good lines all carry the same five counters, and the sums are
    // checked on strings above.
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].name, want[i].name);
  }
}

TEST(CpuSample, ReadsNoFurtherThanTheProcessorLines) {
  // A writer that never ends its file, and hands it over in pieces that cut lines: only a
  // reader that stops after the processor lines comes back before the writer gives up.
  Scratch s;
  const std::string fifo = s / "stat";
  // This has to pass before the thread starts: a failed assertion returns from the test, and
  // destroying a thread that was not joined ends the program.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::promise<void> read;
  std::atomic<bool> gaveUp{false};
  std::thread writer([&] {
    // Opening a pipe for writing blocks until a reader opens it, so the writer waits here for
    // readCpuSample.
    int fd = ::open(fifo.c_str(), O_WRONLY);
    // The first piece stops inside the "cpu" line and the second inside "intr", so the reader has
    // to join lines across reads.
    for (std::string piece : {"cpu 1 2 3", " 4 5\ncpu0 1 2 3 4 5\nin", "tr 1 2\n"}) {
      EXPECT_EQ(::write(fd, piece.data(), piece.size()), ssize_t(piece.size()));
      // The pause gives the reader time to take each piece by itself; without it the pieces could
      // arrive as one.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The pipe stays open during this wait, so the reader sees no end of file. A reader that wants
    // one is let go after 20 seconds by the close, and the test then fails instead of hanging.
    gaveUp = read.get_future().wait_for(std::chrono::seconds(20)) != std::future_status::ready;
    ::close(fd);
  });
  CpuSample got = readCpuSample(fifo);
  // This must come before the join, or the writer would sit out its 20 seconds and report that it
  // gave up.
  read.set_value();
  writer.join();
  EXPECT_FALSE(gaveUp);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].name, "cpu0");
}

// A share is 100 times the busy difference over the total difference: 100 of 400 gives 25. When
// either difference is zero or negative the share becomes 1 and is marked as raised, while a real
// 0.25 stays as it is. More busy than total time is capped at 100. Records pair by position, not
// by name, and the result has one entry for each record of the new sample.
TEST(CpuUsage, SharesAgainstThePreviousSample) {
  struct Case { const char* what; CpuSample prev, curr; std::vector<Usage> want; };
  const Case cases[] = {
      {"quarter", {{"cpu", 1000, 200}}, {{"cpu", 1400, 300}}, {{25.0, false}}},
      {"small share kept", {{"cpu", 1000, 200}}, {{"cpu", 1400, 201}}, {{0.25, false}}},
      {"idle raised to 1", {{"cpu", 1000, 200}}, {{"cpu", 1400, 200}}, {{1, true}}},
      {"no time passed", {{"cpu", 1000, 200}}, {{"cpu", 1000, 250}}, {{1, true}}},
      {"paired by position", {{"a", 100, 50}, {"b", 0, 0}}, {{"b", 200, 100}, {"a", 100, 10}}, {{50.0, false}, {10.0, false}}},
      {"new processor from zero", {{"cpu", 100, 50}}, {{"cpu", 300, 100}, {"cpu0", 80, 20}}, {{25.0, false}, {25.0, false}}},
      {"empty previous sample", {}, {{"cpu", 200, 50}}, {{25.0, false}}},
      {"processor gone", {{"cpu", 100, 50}, {"cpu0", 50, 25}}, {{"cpu", 300, 100}}, {{25.0, false}}},
      {"busy went back", {{"cpu", 100, 90}}, {{"cpu", 200, 10}}, {{1, true}}},
      {"total went back", {{"cpu", 500, 100}}, {{"cpu", 400, 150}}, {{1, true}}},
      {"busy beyond total", {{"cpu", 100, 0}}, {{"cpu", 110, 50}}, {{100.0, false}}},
      {"empty new sample", {{"cpu", 1, 1}}, {}, {}},
      // a previous sample set from the host side: differences beyond range still give a share
      {"differences beyond range", {{"cpu", -LLONG_MAX, 0}}, {{"cpu", LLONG_MAX, LLONG_MAX}}, {{50.0, false}}},
      {"busy difference beyond range", {{"cpu", 0, LLONG_MIN}}, {{"cpu", 100, LLONG_MAX}}, {{100.0, false}}},
  };
  for (const auto& c : cases) {
    // With totals of -LLONG_MAX and LLONG_MAX the difference is twice LLONG_MAX, more than a long
    // long holds, and the share must still come out as 50.
    auto got = usageShares(c.prev, c.curr);
    ASSERT_EQ(got.size(), c.want.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_DOUBLE_EQ(got[i].share, c.want[i].share) << c.what;
      EXPECT_EQ(got[i].raised, c.want[i].raised) << c.what;
    }
  }
}

// The last line of the text is not read, which is why several rows end with a filler line "X": a
// total standing there counts as missing.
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

// A pair is refused when the total is zero or negative, when free is negative or above the total,
// or when the total in bytes would overflow. The gauge follows the used share in the accepted
// rows.
TEST(Meminfo, FiguresOnlyFromAReading) {
  // The defaults serve the refused rows, whose shares are never compared.
  struct Case { long long free, total; bool reading; long long used = 0, freeShare = 0, gauge = 0; };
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
    if (!got) continue;
    EXPECT_EQ(got->totalBytes, c.total * 1024);
    EXPECT_EQ(got->freeBytes, c.free * 1024);
    EXPECT_EQ(got->usedShare, c.used);
    EXPECT_EQ(got->freeShare, c.freeShare);
    EXPECT_EQ(got->gaugeShare, c.gauge);
  }
}

// Below 1024 the bytes are written without decimals whatever ndec says. From there 0 cuts the
// fraction, so 1536 gives "1 Kb", and both 1 and 2 give "1.50 Kb".
TEST(Humanizer, UnitsAndDecimals) {
  struct Case { long long size; int ndec; const char* want; };
  const Case cases[] = {
      {1023, 2, "1023 bytes"}, {0, 0, "0 bytes"}, {1024, 2, "1.00 Kb"}, {1024, 0, "1 Kb"},
      {1536, 2, "1.50 Kb"}, {1536, 0, "1 Kb"}, {1048575, 2, "1024.00 Kb"}, {1048575, 0, "1023 Kb"},
      {1048576, 2, "1.00 Mb"}, {1073741824, 2, "1.00 Gb"}, {2199023255552LL, 2, "2048.00 Gb"},
      {1536, 1, "1.50 Kb"}, {1024000000LL, 2, "976.56 Mb"}, {1024000000LL, 0, "976 Mb"},
  };
  for (const auto& c : cases) EXPECT_EQ(humanizer(c.size, c.ndec), c.want) << c.size << "/" << c.ndec;
}

// An empty label also drops the colon and the space after it. No blocks or a block size of 0 gives
// an empty text, so there is no division by a zero total.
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
  // The next line reads through the optional, so an empty one has to end the test here.
  ASSERT_TRUE(root);
  EXPECT_GT(root->blocks, 0u);
}
