#include "files.hpp"

#include "fileio.hpp"
#include "text.hpp"

namespace kvz {

std::optional<std::string> readTextFile(const std::string& path) {
  auto bytes = fileio::readFile(path);
  if (!bytes || !validUtf8(*bytes)) return std::nullopt;
  return replaceAll(replaceAll(*bytes, "\r\n", "\n"), "\r", "\n");
}

}  // namespace kvz
