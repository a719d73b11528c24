// Decisions of the entry details screen that need no Python: the details request and its
// tries, the details text, the likes bar and the preview picture's name and download line.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "format.hpp"

namespace kvz {

// Query of the details request for the entry `id`, every value percent-encoded.
std::string detailsQuery(std::string_view user, std::string_view id);

// Up to three tries of `attempt`: a text of more than two characters ends them; otherwise the
// value of the last try counts. A try that throws ends the tries with nothing.
std::optional<std::string> askDetails(const std::function<std::optional<std::string>()>& attempt);

// The picture name of the reply's "imagen" value: commas removed; "" when it is no safe name.
std::string replyPicture(std::string_view value);

// Where the preview of `name` is kept, and the shell line that fetches it from `urlxml` below
// "capturas/" (name percent-encoded) and, only when that worked, makes it readable.
std::string previewPath(std::string_view name);
std::string previewCommand(std::string_view urlxml, std::string_view name);
// The shell line that removes a kept preview.
std::string previewRemoval(std::string_view path);

// Width in pixels of the likes bar: one per like, at most 300; 0 means no bar.
long long likesWidth(long long likes);

// The fields of a details reply that the text shows.
struct Details {
  std::string categoria, version, idioma, versionvel, modelos, descripcion;
};
// The row's values, already formatted for display.
struct DetailsRow {
  std::string size, date, downloads, file;
};
// The details text: the reply's lines around the row's, or the request-error lines without one.
std::string detailsText(const DetailsRow& row, const std::optional<Details>& reply, const Translate& tr);

}  // namespace kvz
