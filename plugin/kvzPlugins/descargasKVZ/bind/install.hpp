// The browser's installation of the selected entry and its log view. Defined in install.cpp.
#pragma once
#include "common.hpp"

namespace kvzpy {

// Its methods on the browser class `cls`.
void defineInstall(py::handle cls);
// Hands the browser's console over to the log as the screen `self` closes: output of a command
// still running then goes to the installation log alone.
void handOverConsoleOnClose(py::handle self);

}  // namespace kvzpy
