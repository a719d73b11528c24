#include "util.hpp"

#include "strings.hpp"

namespace vsi {

std::optional<long long> parseWhole(std::string_view s) {
  size_t i = 0, j = s.size();
  while (i < j && isBlank(s[i])) ++i;
  while (j > i && isBlank(s[j - 1])) --j;
  for (size_t k = i; k < j; ++k)
    if (isBlank(s[k])) return std::nullopt;  // more than one word
  return parseWholeWord(s.substr(i, j - i));
}

std::optional<long long> parseLongWord(std::string_view w, size_t i, bool negative) {
  long long v = 0;
  for (size_t k = i; k < w.size(); ++k) {
    if (w[k] < '0' || w[k] > '9') return std::nullopt;
    int d = w[k] - '0';
    // Accumulated on the negative side, which holds one more value than the positive one.
    if (__builtin_mul_overflow(v, 10, &v) || __builtin_sub_overflow(v, d, &v)) return std::nullopt;
  }
  if (!negative && __builtin_mul_overflow(v, -1, &v)) return std::nullopt;
  return v;
}

bool isUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t n;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the byte after the lead byte
    if (c >= 0xC2 && c <= 0xDF) n = 1;
    else if (c >= 0xE0 && c <= 0xEF) n = 2, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    else if (c >= 0xF0 && c <= 0xF4) n = 3, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    else return false;
    if (s.size() - i <= n) return false;
    for (size_t k = 1; k <= n; ++k) {
      unsigned char b = s[i + k];
      if (k == 1 ? (b < lo || b > hi) : (b & 0xC0) != 0x80) return false;
    }
    i += n + 1;
  }
  return true;
}

std::string removeAll(std::string s, const std::string& what) { return strings::replaceAll(std::move(s), what, ""); }
}  // namespace vsi
