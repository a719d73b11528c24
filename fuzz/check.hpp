// Helpers of the fuzz targets. A property that does not hold aborts, so that libFuzzer keeps
// the input that shows it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#define FUZZ_CHECK(cond) ((cond) ? void(0) : ::fuzz::fail(#cond, __FILE__, __LINE__))

namespace fuzz {

[[noreturn]] inline void fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "property does not hold: %s (%s:%d)\n", what, file, line);
  std::abort();
}

inline std::string_view bytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

inline bool has(std::string_view text, std::string_view part) { return text.find(part) != text.npos; }

// The pieces of `text` between the separators (n separators give n + 1 pieces).
inline std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> out;
  for (size_t pos = 0;;) {
    size_t at = text.find(sep, pos);
    out.push_back(text.substr(pos, at == text.npos ? text.npos : at - pos));
    if (at == text.npos) return out;
    pos = at + 1;
  }
}

}  // namespace fuzz
