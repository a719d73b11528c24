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

std::string removeAll(std::string s, const std::string& what) { return strings::replaceAll(std::move(s), what, ""); }
}  // namespace vsi
