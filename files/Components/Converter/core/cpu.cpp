#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "probes.hpp"
#include "utf8.hpp"
#include "util.hpp"

namespace vsi {
namespace {

// The counter that begins at `i` of `line`, its end in `i`; nothing for a word that is no
// whole number. Plain digits, by far the most common, are read in one pass.
std::optional<long long> counter(std::string_view line, size_t& i) {
  size_t from = i;
  long long v = 0;
  while (i < line.size() && i - from < 18 && unsigned(line[i] - '0') <= 9) v = v * 10 + (line[i++] - '0');
  if (i > from && (i == line.size() || isBlank(line[i]))) return v;
  while (i < line.size() && !isBlank(line[i])) ++i;
  return parseWholeWord(line.substr(from, i - from));
}

// The "cpu" lines of `stat` up to the first other line after them, or to the end of the text.
// Gives where that other line, or a bad processor line, begins (npos when the text ended first).
size_t parseLines(std::string_view stat, CpuSample& sample) {
  size_t at = 0;
  while (at < stat.size()) {
    bool cpu = stat.compare(at, 3, "cpu") == 0;
    if (!cpu && !sample.empty()) return at;  // the processor lines are over
    size_t end = stat.find('\n', at);
    std::string_view line = stat.substr(at, end == std::string_view::npos ? end : end - at);
    if (cpu) {
      // Words in place: the name, then counters that must all be whole numbers.
      size_t i = 0;
      while (i < line.size() && !isBlank(line[i])) ++i;
      CpuRecord r;
      r.name.assign(line.data(), i);
      if (!utf8::valid(r.name)) return at;  // the rest of a good line is digits and blanks
      long long columns[5] = {};
      int count = 0;
      while (true) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i == line.size()) break;
        auto n = counter(line, i);
        // Counters the kernel never writes (negative ones, or a sum beyond 64 bits) end the
        // reading like a bad word. What passes keeps 0 <= busy <= total, so differences fit.
        if (!n || *n < 0 || __builtin_add_overflow(r.total, *n, &r.total)) return at;
        if (count < 5) columns[count] = *n;
        ++count;
      }
      if (count < 5) return at;  // no idle or I/O-wait column
      r.busy = r.total - columns[3] - columns[4];
      sample.push_back(std::move(r));
    } else if (!utf8::valid(line)) {
      return at;  // a text that cannot be read as one ends the reading like a bad line
    }
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return std::string_view::npos;
}
}  // namespace

CpuSample parseCpuSample(std::string_view stat) {
  CpuSample sample;
  sample.reserve(16);
  parseLines(stat, sample);
  return sample;
}

CpuSample readCpuSample(const std::string& path) {
  int fd;
  do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return {};
  // Read only as far as the processor lines go: they come first, and the rest (interrupt
  // counters above all) is never looked at. They nearly always fit the first read.
  char buf[4096];
  std::string more;  // what was read, when one read was not enough
  CpuSample sample;
  sample.reserve(16);
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return {};
    }
    if (n == 0) break;
    std::string_view text(buf, size_t(n));
    if (!more.empty() || text.size() == sizeof buf) {
      more.append(buf, size_t(n));
      text = more;
    }
    // Done once a whole line that is no processor line follows the processor lines, or once a
    // bad line ends the reading.
    if (size_t last = text.rfind('\n'); last != std::string_view::npos) {
      sample.clear();
      if (parseLines(text.substr(0, last + 1), sample) != std::string_view::npos) {
        ::close(fd);
        return sample;
      }
    }
    if (more.empty()) more.assign(text);
  }
  ::close(fd);
  return parseCpuSample(more);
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
