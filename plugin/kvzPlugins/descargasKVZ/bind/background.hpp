// The background update check, the notification bar with its front-display summary, and the
// update dialog. Defined in background.cpp.
#pragma once
#include "common.hpp"

namespace kvzpy {

void defineUpdateBarSummary(py::module_& m);   // chkUpdatesTiraSummary
void defineUpdateScreens(py::module_& m);      // chkUpdatesTira, chkUpdates
void defineBackgroundEntries(py::module_& m);  // autostart, netStart
void defineBackgroundCheck(py::module_& m);    // revisasiupdates, mostrarNotificacion, abreinfochk, retardaabrir

// Starts a new module timer under `timerName` that calls the module function `callback` once,
// `seconds` from now. A module timer is never restarted: a new one takes the variable, so the
// one it held is dropped and never fires.
void armModuleTimer(const char* timerName, long seconds, const char* callback);
void armModuleTimer(const char* timerName, py::object seconds, const char* callback);

}  // namespace kvzpy
