// The browser's list: the list widget IniciaSelListArchivo, the list built from the page on
// screen, and the counters it raises. Defined in list.cpp.
#pragma once
#include "common.hpp"

namespace kvzpy {

// Defines IniciaSelListArchivo and the row builder.
void defineBrowserList(py::module_& m);
// crealistado and actualizadatolista on the browser class `cls`.
void defineListBuilding(py::handle cls);

}  // namespace kvzpy
