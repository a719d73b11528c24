// The modules' translation function `_`: dgettext(the module's own text domain, text), and when
// that gives the text unchanged, gettext(text), the interpreter's default domain. While the
// module's `gettext` and its `dgettext` and `gettext` are the interpreter's own (the rule of
// fastpath.hpp), the catalogues they would find are read here and kept in memory; a replacement
// of either function is called instead, with (domain, text) and (text). A catalogue that cannot
// be loaded counts as no catalogue, so a broken file never makes a text or an import fail.
#pragma once
#include <pybind11/pybind11.h>

namespace translation {
namespace py = pybind11;

// Defines `_` on the module `m`, whose attribute `gettext` is the interpreter's catalogue
// module, with `domain` (already bound) as the module's own; the translator lives as long as
// the process.
void define(py::module_ m, const char* domain);

// `_` of the module `m` applied to `txt`: the module's own translator while `_` is still the
// one `define` made, else whatever replaced it, called as the module's code would call it.
py::object viaModule(py::module_ m, py::handle txt);
}  // namespace translation
