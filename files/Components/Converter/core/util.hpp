#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vsi {
std::vector<std::string> splitWords(const std::string& s);
// A decimal whole number with blanks around it and an optional sign, as the host's own
// readers accept it.
std::optional<long long> parseWhole(std::string_view s);
// The same for one word, already without blanks.
std::optional<long long> parseWholeWord(std::string_view w);
// Whether `c` separates words, as the host's readers split them.
inline bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
std::string removeAll(std::string s, const std::string& what);
std::string replaceAll(std::string s, const std::string& what, const std::string& with);
}  // namespace vsi
