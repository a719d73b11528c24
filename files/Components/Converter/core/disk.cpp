/*
 * Turns the counters statvfs gives for a path into one line of text: diskUsageText does the
 * arithmetic within the bounds diskFiguresFit checks, and sizeText writes each size.
 */
#include <sys/statvfs.h>

#include <climits>
#include <cstdio>

#include "probes.hpp"

namespace vsi {

std::optional<DiskStats> statDisk(const std::string& path) {
  struct statvfs st {};
  if (::statvfs(path.c_str(), &st) != 0) return std::nullopt;
  return DiskStats{st.f_bsize, st.f_blocks, st.f_bfree, st.f_bavail};
}

std::string sizeText(long long size, int ndec) {
  if (size < 1024) return std::to_string(size) + " bytes";
  const char* unit;
  double v;
  // The unit is chosen before rounding, so 1048575 stays in Kb and reads "1024.00 Kb", or "1023
  // Kb" when ndec is 0.
  if (size < 1048576) {
    v = double(size) / 1024, unit = "Kb";
  } else if (size < 1073741824) {
    v = double(size) / 1048576, unit = "Mb";
  } else {
    v = double(size) / 1073741824, unit = "Gb";
  }
  char buf[64];
  if (ndec == 0)
    std::snprintf(buf, sizeof buf, "%lld %s", static_cast<long long>(v), unit);
  else
    std::snprintf(buf, sizeof buf, "%.2f %s", v, unit);
  return buf;
}

bool diskFiguresFit(const DiskStats& st) {
  auto fits = [](std::uint64_t a, std::uint64_t b) {
    std::uint64_t r;
    // Held to the signed limit because diskUsageText casts the products to long long.
    return !__builtin_mul_overflow(a, b, &r) && r <= std::uint64_t(LLONG_MAX);
  };
  return fits(st.bsize, st.blocks) && fits(st.bfree, st.bsize) && fits(st.bavail, 100);
}

std::string diskUsageText(const DiskStats& st, const std::string& label, const std::string& freeWord) {
  if (st.blocks == 0 || !diskFiguresFit(st)) return "";
  // Multiplied before dividing: 1 block of 3 gives 100 / 3 = 33, where dividing first would give
  // 0.
  long long pct = (long long)(st.bavail * 100 / st.blocks);
  long long total = (long long)(st.bsize * st.blocks);
  long long free = (long long)(st.bfree * st.bsize);
  // Blocks are above 0 here, so this means a block size of 0.
  if (total == 0) return "";
  std::string head = label.empty() ? "" : label + ": ";
  return head + sizeText(total) + ", " + sizeText(free) + " (" + std::to_string(pct) + "%) " + freeWord;
}
}  // namespace vsi
