// The memory figures of /proc/meminfo: free and total in kB, or no total, or an error.
#include "check.hpp"
#include "probes.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(fuzz::bytes(data, size));
  vsi::Memory m = vsi::parseMeminfo(text);
  if (m.kind == vsi::Memory::Pair)
    FUZZ_CHECK(m.totalKb > 0);
  else
    FUZZ_CHECK(m.freeKb == 0 && m.totalKb == 0);
  if (!fuzz::has(text, "MemTotal:")) FUZZ_CHECK(m.kind != vsi::Memory::Pair);
  // The last line of the file is never looked at, whatever it says.
  vsi::Memory plain = vsi::parseMeminfo(text + "\nX");
  FUZZ_CHECK(plain == vsi::parseMeminfo(text + "\nMemTotal: 9 kB"));
  FUZZ_CHECK(plain == vsi::parseMeminfo(text + "\nMemTotal: x"));
  return 0;
}
