#include "strings.hpp"

namespace strings {

std::string replaceAll(std::string s, std::string_view what, std::string_view with) {
  if (what.empty()) return s;
  size_t pos = 0;
  while ((pos = s.find(what, pos)) != std::string::npos) {
    s.replace(pos, what.size(), with);
    pos += with.size();
  }
  return s;
}

}  // namespace strings
