#include "files.hpp"

#include "fileio.hpp"
#include "text.hpp"
#include "utf8.hpp"

namespace kvz {
namespace {

std::string universalLineEnds(std::string_view text) { return replaceAll(replaceAll(text, "\r\n", "\n"), "\r", "\n"); }

bool lineEnd(char c) { return c == '\n' || c == '\r'; }
bool blank(char c) { return lineEnd(c) || c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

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

std::vector<std::string> nombresInstalados(std::string_view bytes) {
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

std::string textoVotados(std::string_view bytes) {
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

ListaAnadida anadeALista(const std::string& path, Lista cual, std::string_view item, std::string_view entera) {
  ListaAnadida out;
  const std::string end = cual == Lista::kInstalados ? "\n" : "";
  bool missing = false;
  auto old = fileio::readFile(path, missing);
  if (old) {
    if (cual == Lista::kInstalados) {
      for (const auto& name : nombresInstalados(*old))
        if (name == item) {
          out.guardada = true;
          out.contenido = std::move(old);
          return out;
        }
    }
    // A last line without its end, or an id without its ",", stays apart from the new item.
    std::string content = *old;
    bool ended = content.empty() || lineEnd(content.back()) ||
                 (cual == Lista::kVotados && (content.back() == ',' || blank(content.back())));
    if (!ended) content += '\n';
    content.append(item).append(end);
    out.guardada = fileio::replaceFile(path, content);
    if (out.guardada) out.contenido = std::move(content);
    return out;
  }
  if (missing) {
    out.guardada = fileio::replaceFile(path, entera);
    if (out.guardada) out.contenido = std::string(entera);
    return out;
  }
  // There but unreadable: what it holds is not known, so the item goes after a line end of its own.
  out.guardada = fileio::writeLog(path, "\n" + std::string(item) + end, true);
  return out;
}

}  // namespace kvz
