// The server client's module functions, each family defined where the set-up defines it.
// Defined in server.cpp.
#pragma once
#include <string>
#include <string_view>

#include "common.hpp"

namespace kvzpy {

void defineSkinList(py::module_& m);         // descargaArchivo
void definePiconSearch(py::module_& m);      // findPicon
void definePipelineRunner(py::module_& m);   // cargaosinfo
void defineStatistics(py::module_& m);       // devvalores, devvotosarchivos, votaftp, anadedescarga
void defineUpdatesAndModel(py::module_& m);  // devupdates, devcodmodelo
void defineCatalogue(py::module_& m);        // devUrlContenido, after devDato, which it reads its replies with

// devDato(cadena, cual, cual2) as the module holds it now (the rule of fastpath.hpp), the way the
// replies of the server are read; `cual2` null for a call without one.
std::string readField(std::string_view cadena, const char* cual, const char* cual2 = nullptr);

}  // namespace kvzpy
