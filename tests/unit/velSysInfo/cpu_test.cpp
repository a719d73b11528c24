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

using namespace vsi;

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
    ASSERT_EQ(got.size(), c.want.size()) << c.stat;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].name, c.want[i].name) << c.stat;
      EXPECT_EQ(got[i].total, c.want[i].total) << c.stat;
      EXPECT_EQ(got[i].busy, c.want[i].busy) << c.stat;
    }
  }
  EXPECT_TRUE(readCpuSample("/nonexistent/stat").empty());
}

TEST(CpuSample, ReadsTheSameAsTheText) {
  std::string many;  // more processor lines than one read takes
  for (int i = 0; i < 300; ++i) many += "cpu" + std::to_string(i) + " 1 2 3 4 5\n";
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
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].name, want[i].name);
  }
}

TEST(CpuSample, ReadsNoFurtherThanTheProcessorLines) {
  // A writer that never ends its file, and hands it over in pieces that cut lines: only a
  // reader that stops after the processor lines comes back before the writer gives up.
  Scratch s;
  const std::string fifo = s / "stat";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::promise<void> read;
  std::atomic<bool> gaveUp{false};
  std::thread writer([&] {
    int fd = ::open(fifo.c_str(), O_WRONLY);
    for (std::string piece : {"cpu 1 2 3", " 4 5\ncpu0 1 2 3 4 5\nin", "tr 1 2\n"}) {
      EXPECT_EQ(::write(fd, piece.data(), piece.size()), ssize_t(piece.size()));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    gaveUp = read.get_future().wait_for(std::chrono::seconds(20)) != std::future_status::ready;
    ::close(fd);
  });
  CpuSample got = readCpuSample(fifo);
  read.set_value();
  writer.join();
  EXPECT_FALSE(gaveUp);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].name, "cpu0");
}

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
    auto got = usageShares(c.prev, c.curr);
    ASSERT_EQ(got.size(), c.want.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_DOUBLE_EQ(got[i].share, c.want[i].share) << c.what;
      EXPECT_EQ(got[i].raised, c.want[i].raised) << c.what;
    }
  }
}

