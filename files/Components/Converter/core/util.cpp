#include "util.hpp"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace vsi {

std::vector<std::string> splitWords(const std::string& s) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    size_t j = i;
    while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j]))) ++j;
    if (j > i) words.push_back(s.substr(i, j - i));
    i = j;
  }
  return words;
}

std::optional<long long> parseWhole(std::string s) {
  auto words = splitWords(s);
  if (words.size() != 1) return std::nullopt;
  const std::string& w = words[0];
  size_t i = (w[0] == '+' || w[0] == '-') ? 1 : 0;
  if (i == w.size()) return std::nullopt;
  for (size_t k = i; k < w.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(w[k]))) return std::nullopt;
  errno = 0;
  long long v = std::strtoll(w.c_str(), nullptr, 10);
  if (errno == ERANGE) return std::nullopt;
  return v;
}

std::string replaceAll(std::string s, const std::string& what, const std::string& with) {
  if (what.empty()) return s;
  size_t pos = 0;
  while ((pos = s.find(what, pos)) != std::string::npos) {
    s.replace(pos, what.size(), with);
    pos += with.size();
  }
  return s;
}

std::string removeAll(std::string s, const std::string& what) { return replaceAll(std::move(s), what, ""); }
}  // namespace vsi
