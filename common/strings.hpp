// Plain string work shared by the modules' cores. No Python types.
#pragma once
#include <string>
#include <string_view>

namespace strings {

// `s` with every occurrence of `what` replaced by `with`, from left to right: a replacement is
// never searched again, so `with` may hold `what`. An empty `what` changes nothing.
std::string replaceAll(std::string_view s, std::string_view what, std::string_view with);

}  // namespace strings
