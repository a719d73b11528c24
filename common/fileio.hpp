// Whole-file reading and rewriting for every module. Plain C++, no Python types.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace fileio {

// The whole content of a file, or nothing when it cannot be opened or any read fails (a folder
// at the path, a media error): a failed read is never taken for an empty or a shorter file.
std::optional<std::string> readFile(const std::string& path);
// The same in one open and read, with no test of the path first; when nothing could be read,
// `missing` tells whether nothing is at the path, as a path test sees it, rather than a file
// there that cannot be read.
std::optional<std::string> readFile(const std::string& path, bool& missing);
// The same for a file at a name anyone may plant something under (in /tmp): only a regular file
// that is not a link is read. The open follows no link and waits for no writer (a FIFO); a link,
// a folder, a FIFO or any other kind of file at the path counts as `missing`, as nothing does.
std::optional<std::string> readRegularFile(const std::string& path, bool& missing);

// Replaces the file at `path` whole. The new content goes to a file created exclusively beside
// it under an unpredictable name (no link is ever followed), with the mode of the file it
// replaces (0644 less the umask when there is none), flushed to the medium and renamed over
// `path`; then the folder is synced. Readers see the old file or the new one, never a part.
// False when anything failed before the rename: the old file is then kept, and nothing is left.
bool replaceFile(const std::string& path, std::string_view content);

// Writes a log kept at a fixed name in place: emptied first, or appended to. A link planted at
// the name is never followed (the open fails with ELOOP); a new file gets 0666 less the umask.
// False when the open or a write failed, with errno telling why.
bool writeLog(const std::string& path, std::string_view content, bool append);

}  // namespace fileio
