#include <climits>

#include "probes.hpp"
#include "util.hpp"

namespace vsi {
namespace {

// Whether `key` is one of the words of `line`, and then its second word.
enum class Key { Absent, Figure, Bad };
Key figure(std::string_view line, std::string_view key, long long& out) {
  bool has = false;
  std::string_view second;
  int index = 0;
  for (size_t i = 0; i < line.size();) {
    while (i < line.size() && isBlank(line[i])) ++i;
    size_t j = i;
    while (j < line.size() && !isBlank(line[j])) ++j;
    if (j == i) break;
    std::string_view w = line.substr(i, j - i);
    has = has || w == key;
    if (index++ == 1) second = w;
    i = j;
  }
  if (!has) return Key::Absent;
  auto n = index > 1 ? parseWholeWord(second) : std::nullopt;
  if (!n) return Key::Bad;
  out = *n;
  return Key::Figure;
}
}  // namespace

Memory parseMeminfo(std::string_view meminfo) {
  // Lines end at a line feed, and a final line feed ends the last line; that last line is
  // never looked at.
  if (!meminfo.empty() && meminfo.back() == '\n') meminfo.remove_suffix(1);
  size_t last = meminfo.rfind('\n');
  std::string_view lines = last == std::string_view::npos ? std::string_view() : meminfo.substr(0, last);

  long long total = 0, free = 0;
  for (size_t at = 0; at <= lines.size() && !lines.empty();) {
    size_t end = lines.find('\n', at);
    if (end == std::string_view::npos) end = lines.size();
    std::string_view line = lines.substr(at, end - at);
    // Only lines that hold a key at all are split into words.
    if (line.find("Mem") != std::string_view::npos) {
      if (figure(line, "MemTotal:", total) == Key::Bad) return Memory{};
      if (figure(line, "MemFree:", free) == Key::Bad) return Memory{};
    }
    at = end + 1;
  }
  if (total > 0) return Memory{Memory::Pair, free, total};
  return Memory{Memory::NoTotal, 0, 0};
}

Memory readMeminfo(const std::string& path) {
  auto text = fileio::readFile(path);
  return text ? parseMeminfo(*text) : Memory{};
}

std::optional<MemoryFigures> memoryFigures(long long freeKb, long long totalKb) {
  // The kernel never writes a free figure below 0 or above the total; such a pair, or a total
  // whose byte count 64 bits cannot hold, is no reading.
  if (totalKb <= 0 || freeKb < 0 || freeKb > totalKb || totalKb > LLONG_MAX / 1024) return std::nullopt;
  MemoryFigures f;
  f.totalBytes = totalKb * 1024;
  f.freeBytes = freeKb * 1024;
  long long used = totalKb - freeKb;
  // Shares as real numbers truncated, each on its own; the gauge's share in whole numbers.
  f.usedShare = static_cast<long long>(double(used * 100) / double(totalKb));
  f.freeShare = static_cast<long long>(double(freeKb * 100) / double(totalKb));
  f.gaugeShare = used * 100 / totalKb;
  return f;
}
}  // namespace vsi
