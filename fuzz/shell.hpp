// The words a command line of the downloads module splits into, for the targets that check them.
#pragma once
#include <string>
#include <vector>

#include "check.hpp"
#include "server.hpp"

namespace fuzz {

// Every line the module builds must split; a line that does not is a fault of its quoting.
inline std::vector<std::string> words(const std::string& line) {
  auto w = kvz::splitWords(line);
  FUZZ_CHECK(w.has_value());
  return w ? *w : std::vector<std::string>{};
}

}  // namespace fuzz
