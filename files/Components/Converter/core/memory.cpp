#include <sstream>

#include "probes.hpp"
#include "util.hpp"

namespace vsi {

Memory parseMeminfo(const std::string& meminfo) {
  std::vector<std::string> lines;
  std::istringstream in(meminfo);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (!lines.empty()) lines.pop_back();  // the last line is never looked at

  long long total = 0, free = 0;
  for (const auto& line : lines) {
    auto words = splitWords(line);
    for (const char* key : {"MemTotal:", "MemFree:"}) {
      bool has = false;
      for (const auto& w : words) has = has || w == key;
      if (!has) continue;
      auto n = words.size() > 1 ? parseWhole(words[1]) : std::nullopt;
      if (!n) return Memory{};
      (key[3] == 'T' ? total : free) = *n;
    }
  }
  if (total > 0) return Memory{Memory::Pair, free, total};
  return Memory{Memory::NoTotal, 0, 0};
}

Memory readMeminfo(const std::string& path) {
  auto text = fileio::readFile(path);
  return text ? parseMeminfo(*text) : Memory{};
}
}  // namespace vsi
