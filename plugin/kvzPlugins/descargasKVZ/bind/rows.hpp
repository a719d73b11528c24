// Catalogue rows, Python lists of nine fields, and the pages that hold them, shared (never
// copied) between the caches and the screens. Each field is read and written by its name here.
#pragma once
#include <climits>
#include <string>

#include "../core/catalogue.hpp"
#include "common.hpp"
#include "screens.hpp"

namespace kvzpy::campo {

enum Indice : int { kNombre, kTipo, kId, kTitulo, kTamano, kFecha, kLikes, kVotosNo, kDescargas };

// The field itself: reading gives its value, assigning replaces it in the shared row.
inline auto de(py::handle row, Indice i) { return row[py::int_(static_cast<int>(i))]; }

// The value of a field, read straight from a row that is a list as the catalogue makes them.
inline py::object valor(py::handle row, Indice i) {
  if (PyList_CheckExact(row.ptr()) && i < PyList_GET_SIZE(row.ptr()))
    return py::reinterpret_borrow<py::object>(PyList_GET_ITEM(row.ptr(), i));
  return de(row, i);
}

inline auto nombre(py::handle row) { return de(row, kNombre); }        // folder name, or the file name on the server
inline auto tipo(py::handle row) { return de(row, kTipo); }            // "d", or "a" followed by the category id
inline auto id(py::handle row) { return de(row, kId); }
inline auto titulo(py::handle row) { return de(row, kTitulo); }        // file count (folders) or entry title
inline auto tamano(py::handle row) { return de(row, kTamano); }        // size in bytes
inline auto fecha(py::handle row) { return de(row, kFecha); }          // upload date, "%d-%m-%Y"
inline auto likes(py::handle row) { return de(row, kLikes); }          // text
inline auto votosNo(py::handle row) { return de(row, kVotosNo); }
inline auto descargas(py::handle row) { return de(row, kDescargas); }  // text

// The category id of an entry (a file row): its kind without the leading "a".
inline std::string categoriaDeTipo(py::handle kind) { return str(kind[py::slice(1, PY_SSIZE_T_MAX, 1)]); }
inline std::string categoria(py::handle row) { return categoriaDeTipo(tipo(row)); }

inline bool esEntrada(py::handle row) {
  std::string kind = str(tipo(row));
  return !kind.empty() && kind[0] == 'a';
}

}  // namespace kvzpy::campo

// A catalogue page: [folder count, file count, rows].
namespace kvzpy::pagina {
inline auto carpetas(py::handle page) { return page[py::int_(0)]; }
inline auto archivos(py::handle page) { return page[py::int_(1)]; }
inline auto filas(py::handle page) { return page[py::int_(2)]; }
}  // namespace kvzpy::pagina

namespace kvzpy {

// A row of the navigation kind ("d"), with nothing in the fields after the id.
py::list navigationRow(const std::string& name, const std::string& id);
// The navigation row to the host's own download screens.
py::list hostDownloadsRow();

// The breadcrumb of the category list.
inline std::string categoriesLabel() { return kvz::categoriesLabel(tr); }
// What a search's breadcrumb starts with.
inline std::string searchMark() { return kvz::searchMark(tr); }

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
