// The browser screen descargasKVZ: its construction, window title and exit, with the methods of
// each of its families, and the entry `main` that opens it. Defined in browser_screen.cpp.
#pragma once
#include "common.hpp"

namespace kvzpy {

void defineBrowserScreen(py::module_& m);  // the class descargasKVZ
void defineBrowserMain(py::module_& m);    // main

}  // namespace kvzpy
