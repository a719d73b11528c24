#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "probes.hpp"
#include "util.hpp"

namespace vsi {
namespace {

// The "cpu" lines of `stat` up to the first other line after them, or to the end of the text.
// Gives where that other line begins (npos when the text ended first).
size_t parseLines(std::string_view stat, CpuSample& sample, bool& bad) {
  size_t at = 0;
  while (at < stat.size()) {
    size_t end = stat.find('\n', at);
    std::string_view line = stat.substr(at, end == std::string_view::npos ? end : end - at);
    if (line.substr(0, 3) != "cpu") {
      if (!sample.empty()) return at;  // the processor lines are over
    } else {
      // Words in place: the name, then counters that must all be whole numbers.
      size_t i = 0;
      while (i < line.size() && !isBlank(line[i])) ++i;
      CpuRecord r;
      r.name.assign(line.data(), i);
      long long columns[5] = {};
      int count = 0;
      while (true) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i == line.size()) break;
        size_t j = i;
        while (j < line.size() && !isBlank(line[j])) ++j;
        auto n = parseWholeWord(line.substr(i, j - i));
        // Counters the kernel never writes (negative ones, or a sum beyond 64 bits) end the
        // reading like a bad word. What passes keeps 0 <= busy <= total, so differences fit.
        if (!n || *n < 0 || __builtin_add_overflow(r.total, *n, &r.total)) {
          bad = true;
          return std::string_view::npos;
        }
        if (count < 5) columns[count] = *n;
        ++count;
        i = j;
      }
      if (count < 5) {  // no idle or I/O-wait column
        bad = true;
        return std::string_view::npos;
      }
      r.busy = r.total - columns[3] - columns[4];
      sample.push_back(std::move(r));
    }
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return std::string_view::npos;
}
}  // namespace

CpuSample parseCpuSample(std::string_view stat) {
  CpuSample sample;
  bool bad = false;
  parseLines(stat, sample, bad);
  return sample;
}

CpuSample readCpuSample(const std::string& path) {
  int fd;
  do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return {};
  // Read only as far as the processor lines go: they come first, and the rest (interrupt
  // counters above all) is never looked at.
  std::string text;
  char buf[4096];
  CpuSample sample;
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return {};
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
    // Done once a whole line that is no processor line follows the processor lines.
    size_t last = text.rfind('\n');
    if (last == std::string::npos) continue;
    sample.clear();
    bool bad = false;
    size_t rest = parseLines(std::string_view(text).substr(0, last + 1), sample, bad);
    if (bad || rest != std::string_view::npos) {
      ::close(fd);
      return sample;
    }
  }
  ::close(fd);
  return parseCpuSample(text);
}

namespace {
// The previous sample is an attribute the host side may have set to anything: a difference
// that does not fit is taken as a real number instead.
double delta(long long a, long long b) {
  long long d;
  return __builtin_sub_overflow(a, b, &d) ? double(a) - double(b) : double(d);
}
}  // namespace

std::vector<Usage> usageShares(const CpuSample& prev, const CpuSample& curr) {
  std::vector<Usage> out;
  out.reserve(curr.size());
  for (size_t i = 0; i < curr.size(); ++i) {
    long long prevTotal = i < prev.size() ? prev[i].total : 0;
    long long prevBusy = i < prev.size() ? prev[i].busy : 0;
    double dTotal = delta(curr[i].total, prevTotal);
    double p = 0;
    if (dTotal != 0) p = 100.0 * delta(curr[i].busy, prevBusy) / dTotal;
    // Counters that went backwards (a processor replugged) must not push the gauge off scale.
    p = std::clamp(p, 0.0, 100.0);
    out.push_back(p == 0 ? Usage{1, true} : Usage{p, false});
  }
  return out;
}
}  // namespace vsi
