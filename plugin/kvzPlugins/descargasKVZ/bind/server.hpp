// The server client's module functions, each family defined where the set-up defines it.
// Defined in server.cpp.
#pragma once
#include "common.hpp"

namespace kvzpy {

void defineSkinList(py::module_& m);         // descargaArchivo
void definePiconSearch(py::module_& m);      // findPicon
void definePipelineRunner(py::module_& m);   // cargaosinfo
void defineStatistics(py::module_& m);       // devvalores, devvotosarchivos, votaftp, anadedescarga
void defineUpdatesAndModel(py::module_& m);  // devupdates, devcodmodelo
void defineCatalogue(py::module_& m);        // devUrlContenido, after devDato, which it reads its replies with

}  // namespace kvzpy
