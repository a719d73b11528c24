// The browser's selection feedback: the help line and the keys shown for the selected row, and
// the scroll bars. Defined in selection.cpp.
#pragma once
#include "common.hpp"

namespace kvzpy {

// actualizaScrolls and muevesel on the browser class `cls`.
void defineSelectionFeedback(py::handle cls);

}  // namespace kvzpy
