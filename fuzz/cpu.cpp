// The processor counters of /proc/stat and the busy shares between two readings.
// Input: "previous\0current"; without a NUL there is no previous reading.
#include <cmath>

#include "check.hpp"
#include "probes.hpp"
#include "utf8.hpp"

namespace {
void checkSample(const std::string& text, const vsi::CpuSample& sample) {
  size_t cpuLines = 0;
  for (auto line : fuzz::split(text, '\n')) cpuLines += line.starts_with("cpu");
  FUZZ_CHECK(sample.size() <= cpuLines);
  // Every name becomes a text of the host: it must decode.
  for (const auto& r : sample) FUZZ_CHECK(r.name.starts_with("cpu") && utf8::valid(r.name));
  // Reading stops at the first bad line: the lines before the last one read the same records.
  auto cut = text.rfind('\n');
  if (cut == std::string::npos) return;
  auto head = vsi::parseCpuSample(text.substr(0, cut));
  FUZZ_CHECK(head.size() <= sample.size());
  for (size_t i = 0; i < head.size() && i < sample.size(); ++i) FUZZ_CHECK(head[i] == sample[i]);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input = fuzz::bytes(data, size);
  auto nul = input.find('\0');
  std::string prevText(nul == input.npos ? std::string_view() : input.substr(0, nul));
  std::string currText(nul == input.npos ? input : input.substr(nul + 1));

  vsi::CpuSample prev = vsi::parseCpuSample(prevText), curr = vsi::parseCpuSample(currText);
  checkSample(prevText, prev);
  checkSample(currText, curr);
  auto shares = vsi::usageShares(prev, curr);
  FUZZ_CHECK(shares.size() == curr.size());
  for (const auto& u : shares) {
    FUZZ_CHECK(!std::isnan(u.share) && u.share >= 0 && u.share <= 100);
    FUZZ_CHECK(!u.raised || u.share == 1);
  }
  return 0;
}
