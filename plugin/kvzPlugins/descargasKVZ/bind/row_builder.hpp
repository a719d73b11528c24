// The row builder IniciaSelListEntryArchivo: one entry of the browser's list, each drawing entry
// made by the host's functions with the keywords the layout gives it. Defined in row_builder.cpp.
#pragma once
#include <string>

#include "common.hpp"

namespace kvzpy {

// Defines IniciaSelListEntryArchivo.
void defineRowBuilder(py::module_& m);

// IniciaSelListEntryArchivo as the module holds it now (the rule of fastpath.hpp).
extern binding::Named g_rowBuilder;

// What the module's own IniciaSelListEntryArchivo(texto, imagen, instalado, tamano, fecha,
// votossi, votosno, sivotado) gives; it takes no votosno.
py::list buildEntry(py::handle texto, std::string imagen, py::handle instalado, py::handle tamano, py::handle fecha,
                    py::handle votossi, py::handle sivotado);

}  // namespace kvzpy
