#include <algorithm>
#include <sstream>

#include "probes.hpp"
#include "util.hpp"

namespace vsi {

CpuSample parseCpuSample(const std::string& stat) {
  CpuSample sample;
  std::istringstream in(stat);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("cpu", 0) != 0) continue;
    auto words = splitWords(line);
    std::vector<long long> numbers;
    for (size_t i = 1; i < words.size(); ++i) {
      auto n = parseWhole(words[i]);
      if (!n) return sample;
      numbers.push_back(*n);
    }
    if (numbers.size() < 5) return sample;  // no idle or I/O-wait column
    CpuRecord r;
    r.name = words[0];
    // Counters the kernel never writes (negative ones, or a sum beyond 64 bits) end the reading
    // like a bad word. What passes keeps 0 <= busy <= total, so differences fit as well.
    for (long long n : numbers)
      if (n < 0 || __builtin_add_overflow(r.total, n, &r.total)) return sample;
    r.busy = r.total - numbers[3] - numbers[4];
    sample.push_back(std::move(r));
  }
  return sample;
}

CpuSample readCpuSample(const std::string& path) {
  auto text = fileio::readFile(path);
  return text ? parseCpuSample(*text) : CpuSample{};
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
