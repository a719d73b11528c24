// Files the downloads module reads as text, and its two lists: the installed entries and the
// voted ids.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvz {

inline constexpr const char* kInstalledList =
    "/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/updated.txt";
inline constexpr const char* kVotedList = "/etc/dszv";

// Whether a name from the server can only name a file directly inside /tmp/: not "", "." or
// "..", and without "/" or NUL. Nothing is downloaded to, run from or removed at /tmp/ + a name
// that is not.
bool isSafeName(std::string_view name);

// A whole file read as UTF-8 text with universal line ends; nothing when it cannot be opened or
// read or is not valid UTF-8.
std::optional<std::string> readTextFile(const std::string& path);

// The names of an installed-entries list: its lines (any line end) of 3 characters or more, in
// order. A line that is not UTF-8 (a name an older version wrote in windows-1252) is passed over.
std::vector<std::string> installedNames(std::string_view bytes);

// The voted-ids text of a voted-ids file, with universal line ends. An item (up to its ",")
// that is not UTF-8 is left out; the others stay.
std::string votedText(std::string_view bytes);

enum class List { kInstalled, kVoted };

struct Appended {
  bool saved = false;                  // the file holds the item now
  std::optional<std::string> content;  // its whole content afterwards, when it could be read
};

// Adds `item` (a name, or an id with its ",") at the end of the list file at `path`. Whatever
// the file held stays in it byte for byte, also what could not be read when the screen was built
// and bytes that are not UTF-8: the file is read again now and replaced by that content and the
// item (a line end in between when its last line has none). A name the list already holds is
// not added again. A file that still cannot be read gets the item appended after a line end; when
// there is no file, it is written whole as `whole`, the list as the screen holds it.
Appended appendToList(const std::string& path, List list, std::string_view item, std::string_view whole);

}  // namespace kvz
