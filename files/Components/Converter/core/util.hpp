#pragma once
#include <optional>
#include <string>
#include <vector>

namespace vsi {
std::vector<std::string> splitWords(const std::string& s);
// A decimal whole number with blanks around it and an optional sign, as the host's own
// readers accept it.
std::optional<long long> parseWhole(std::string s);
std::string removeAll(std::string s, const std::string& what);
std::string replaceAll(std::string s, const std::string& what, const std::string& with);
}  // namespace vsi
