// Files the downloads module reads and rewrites whole.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace kvz {

// A whole file read as UTF-8 text with universal line ends; nothing when it cannot be opened or
// read or is not valid UTF-8.
std::optional<std::string> readTextFile(const std::string& path);

// Replaces a file whole: writes a new file beside it and renames it into place, so a failed
// write leaves the old content. False when anything failed.
bool replaceFile(const std::string& path, std::string_view content);

}  // namespace kvz
