// Catalogue rows, Python lists of nine fields, and the pages that hold them, shared (never
// copied) between the caches and the screens: each field by its name, the values read from the
// fields, and the rows the module builds itself. What is not inline is defined in rows.cpp.
#pragma once
#include <string>

#include "../core/catalogue.hpp"
#include "common.hpp"
#include "screens.hpp"

namespace kvzpy::field {

enum Index : int { kName, kKind, kId, kTitle, kSize, kDate, kLikes, kNoVotes, kDownloads };

// The field itself: reading gives its value, assigning replaces it in the shared row.
inline auto at(py::handle row, Index i) { return row[py::int_(static_cast<int>(i))]; }

inline auto name(py::handle row) { return at(row, kName); }            // folder name, or the file name on the server
inline auto kind(py::handle row) { return at(row, kKind); }            // "d", or "a" followed by the category id
inline auto id(py::handle row) { return at(row, kId); }
inline auto title(py::handle row) { return at(row, kTitle); }          // file count (folders) or entry title
inline auto size(py::handle row) { return at(row, kSize); }            // size in bytes
inline auto date(py::handle row) { return at(row, kDate); }            // upload date, "%d-%m-%Y"
inline auto likes(py::handle row) { return at(row, kLikes); }          // text
inline auto noVotes(py::handle row) { return at(row, kNoVotes); }
inline auto downloads(py::handle row) { return at(row, kDownloads); }  // text

// The category id of an entry (a file row): its kind without the leading "a".
std::string categoryOfKind(py::handle kind);
inline std::string category(py::handle row) { return categoryOfKind(kind(row)); }

// Whether the row is an entry (a file row): its kind starts with "a".
bool isEntry(py::handle row);
}  // namespace kvzpy::field

// A catalogue page: [folder count, file count, rows].
namespace kvzpy::page {
inline auto folderCount(py::handle page) { return page[py::int_(0)]; }
inline auto fileCount(py::handle page) { return page[py::int_(1)]; }
inline auto rows(py::handle page) { return page[py::int_(2)]; }
}  // namespace kvzpy::page

namespace kvzpy {

// A likes, downloads or size field read as a whole number (an int, or the text of one) that fits
// in 64 bits. Anything else counts as 0, a number too large to hold included.
long long wholeField(py::handle value);
// A downloads field as the details screen gives it to FormatWithCommas: the field as the row
// holds it (a replaced function gets the text), but 0 for a whole number too large to hold.
py::object countField(py::handle value);
// A likes or downloads field as the help line gives it to devLikes and FormatWithCommas: the
// field as the row holds it when wholeField reads a number there, else 0.
py::object numberField(py::handle value);
// A size as Humanizer takes it: a float, or an int that fits in 64 bits; anything else is 0.
py::object sizeField(py::handle value);

// A row of the core as a Python row: texts, whole numbers and None.
py::list rowObject(const kvz::Row& fields);
// A row of the navigation kind ("d"), with nothing in the fields after the id.
py::list navigationRow(const std::string& name, const std::string& id);
// The navigation row to the host's own download screens.
py::list hostDownloadsRow();

// The breadcrumb of the category list.
inline std::string categoriesLabel() { return kvz::categoriesLabel(translated); }
// What a search's breadcrumb starts with.
inline std::string searchMark() { return kvz::searchMark(translated); }

// Whether the entry `id` is among the voted ids of the voted-ids text `votados` (whole ids only).
// Every voted test of the module uses this, or the list build the same test of kvz::isVoted.
bool isVoted(py::handle votados, py::handle id);
// The same for an id already read as text.
bool isVoted(py::handle votados, const std::string& id);

// The row of the page on screen that the list has selected, or None when the selection holds no
// row (an empty page, an index out of the page).
inline py::object selectedRow(py::handle self) {
  py::object listado = self.attr("listado");
  py::object index = widget(self, "listaA").attr("getSelectionIndex")();
  if (!py::isinstance<py::int_>(index)) return py::none();
  long long i = index.cast<long long>();
  if (i < 0 || i >= static_cast<long long>(py::len(listado))) return py::none();
  return listado[py::int_(i)];
}

}  // namespace kvzpy
