/*
 * Copies the stretches between matches into a new string, with the replacement in each gap.
 */
#include "strings.hpp"

namespace strings {

std::string replaceAll(std::string_view s, std::string_view what, std::string_view with) {
  // An empty `what` would match at `pos` without advancing it, so the loop would never end.
  if (what.empty()) return std::string(s);
  std::string out;
  size_t pos = 0;
  for (size_t hit; (hit = s.find(what, pos)) != std::string_view::npos; pos = hit + what.size()) {
    out.append(s.substr(pos, hit - pos));
    out.append(with);
  }
  out.append(s.substr(pos));
  return out;
}

}  // namespace strings
