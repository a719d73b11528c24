// Whole-file reading and rewriting for every module. Plain C++, no Python types.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace fileio {

// The whole content of a file, or nothing when it cannot be opened or any read fails (a folder
// at the path, a media error): a failed read is never taken for an empty or a shorter file.
std::optional<std::string> readFile(const std::string& path);

// Replaces the file at `path` whole. The new content goes to a file created exclusively beside
// it under an unpredictable name (no link is ever followed), with the mode of the file it
// replaces (0644 less the umask when there is none), flushed to the medium and renamed over
// `path`; then the folder is synced. Readers see the old file or the new one, never a part.
// False when anything failed before the rename: the old file is then kept, and nothing is left.
bool replaceFile(const std::string& path, std::string_view content);

}  // namespace fileio
