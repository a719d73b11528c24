// The modules' translation function `_`: a text's translation in the module's own text domain,
// else in the interpreter's default domain, as the interpreter's message-catalogue functions
// give it, with the catalogues they find kept in memory. A catalogue that cannot be loaded counts
// as no catalogue, so a broken file never makes a text or an import fail.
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
