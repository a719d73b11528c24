// The update stamp file's module functions hayUpdates and guardatxt. Defined in updates.cpp.
#pragma once
#include "common.hpp"

namespace kvzpy {

void defineUpdateStamp(py::module_& m);

}  // namespace kvzpy
