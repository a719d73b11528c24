// The background update check, the notification bar with its front-display summary, and the
// update dialog. Defined in background.cpp.
#pragma once
#include "common.hpp"

namespace kvzpy {

void defineUpdateBarSummary(py::module_& m);   // chkUpdatesTiraSummary
void defineUpdateScreens(py::module_& m);      // chkUpdatesTira, chkUpdates
void defineBackgroundEntries(py::module_& m);  // autostart, netStart
void defineBackgroundCheck(py::module_& m);    // revisasiupdates, mostrarNotificacion, abreinfochk, retardaabrir

}  // namespace kvzpy
