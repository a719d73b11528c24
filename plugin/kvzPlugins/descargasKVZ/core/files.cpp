#include "files.hpp"

#include "fileio.hpp"
#include "strings.hpp"
#include "text.hpp"
#include "utf8.hpp"

namespace kvz {
namespace {

std::string universalLineEnds(std::string_view text) { return strings::replaceAll(strings::replaceAll(text, "\r\n", "\n"), "\r", "\n"); }

bool lineEnd(char c) { return c == '\n' || c == '\r'; }

}  // namespace

bool isSafeName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::optional<std::string> readTextFile(const std::string& path) {
  auto bytes = fileio::readFile(path);
  if (!bytes || !utf8::valid(*bytes)) return std::nullopt;
  return universalLineEnds(*bytes);
}

std::vector<std::string> installedNames(std::string_view bytes) {
  std::vector<std::string> names;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = start;
    while (end < bytes.size() && !lineEnd(bytes[end])) ++end;
    std::string_view line = bytes.substr(start, end - start);
    if (utf8::valid(line) && utf8::count(line) >= 3) names.emplace_back(line);
    start = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return names;
}

std::string votedText(std::string_view bytes) {
  if (utf8::valid(bytes)) return universalLineEnds(bytes);
  std::string kept;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t comma = bytes.find(',', start);
    std::size_t end = comma == std::string_view::npos ? bytes.size() : comma + 1;
    std::string_view item = bytes.substr(start, end - start);
    if (utf8::valid(item)) kept.append(item);
    start = end;
  }
  return universalLineEnds(kept);
}

Appended appendToList(const std::string& path, List list, std::string_view item, std::string_view whole) {
  Appended out;
  const std::string end = list == List::kInstalled ? "\n" : "";
  bool missing = false;
  auto old = fileio::readFile(path, missing);
  if (old) {
    if (list == List::kInstalled) {
      for (const auto& name : installedNames(*old))
        if (name == item) {
          out.saved = true;
          out.content = std::move(old);
          return out;
        }
    }
    // A last line without its end, or an id without its ",", stays apart from the new item.
    std::string content = *old;
    bool ended = content.empty() || lineEnd(content.back()) ||
                 (list == List::kVoted && (content.back() == ',' || isBlank(content.back())));
    if (!ended) content += '\n';
    content.append(item).append(end);
    out.saved = fileio::replaceFile(path, content);
    if (out.saved) out.content = std::move(content);
    return out;
  }
  if (missing) {
    out.saved = fileio::replaceFile(path, whole);
    if (out.saved) out.content = std::string(whole);
    return out;
  }
  // There but unreadable: what it holds is not known, so the item goes after a line end of its own.
  out.saved = fileio::writeLog(path, "\n" + std::string(item) + end, true);
  return out;
}

}  // namespace kvz
