// Helpers of the downloads module's targets.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check.hpp"
#include "server.hpp"
#include "text.hpp"
#include "utf8.hpp"

namespace fuzz {

// Every line the module builds must split; a line that does not is a fault of its quoting.
inline std::vector<std::string> words(const std::string& line) {
  auto w = kvz::splitWords(line);
  FUZZ_CHECK(w.has_value());
  return w ? *w : std::vector<std::string>{};
}

// A number the module takes from a reply is a sign and digits, with only white space around them
// (as the host's str.strip() takes it, control separators and Unicode spaces included).
inline void checkWholeNumber(std::string_view text) {
  if (!kvz::wholeNumber(text)) return;
  std::string_view number = kvz::stripText(text);
  FUZZ_CHECK(number.find_first_not_of("+-0123456789") == number.npos);
  FUZZ_CHECK(number.find_first_of("0123456789") != number.npos);
}

// A reply's text as it reaches the module: UTF-8 as it came, else decoded from windows-1252.
inline std::optional<std::string> received(std::string_view input) {
  return utf8::valid(input) ? std::optional<std::string>(input) : kvz::decodeCp1252(input);
}

}  // namespace fuzz
