// Files the downloads module reads as text.
#pragma once
#include <optional>
#include <string>

namespace kvz {

// A whole file read as UTF-8 text with universal line ends; nothing when it cannot be opened or
// read or is not valid UTF-8.
std::optional<std::string> readTextFile(const std::string& path);

}  // namespace kvz
