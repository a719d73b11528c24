#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vsi {
// A decimal whole number with blanks around it and an optional sign, as the host's own
// readers accept it.
std::optional<long long> parseWhole(std::string_view s);
// The same for one word, already without blanks.
std::optional<long long> parseLongWord(std::string_view w, size_t digitsFrom, bool negative);
inline std::optional<long long> parseWholeWord(std::string_view w) {
  size_t i = (!w.empty() && (w[0] == '+' || w[0] == '-')) ? 1 : 0;
  if (i == w.size()) return std::nullopt;
  bool negative = w[0] == '-';
  if (w.size() - i > 18) return parseLongWord(w, i, negative);  // might not fit
  long long v = 0;
  for (size_t k = i; k < w.size(); ++k) {
    unsigned d = unsigned(w[k]) - '0';
    if (d > 9) return std::nullopt;
    v = v * 10 + d;
  }
  return negative ? -v : v;
}
// Whether `c` separates words, as the host's readers split them.
inline bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// `s` without any occurrence of `what`.
std::string removeAll(std::string s, const std::string& what);
}  // namespace vsi
