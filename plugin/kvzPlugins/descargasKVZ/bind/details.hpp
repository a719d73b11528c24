// The entry details screen, the news text screen and the preview picture widget with its
// download record. Defined in details.cpp.
#pragma once
#include "common.hpp"

namespace kvzpy {

void defineDetailsScreen(py::module_& m);   // InfoArchivo
void defineNewsScreen(py::module_& m);      // InfoArchivo2
void definePreviewPicture(py::module_& m);  // ImagenDescargaItem, ImagenDescarga

}  // namespace kvzpy
