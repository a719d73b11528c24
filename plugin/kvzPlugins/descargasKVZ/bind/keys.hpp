// The browser's keys, OK dispatch, options menu, votes, news and details openers. Defined in
// keys.cpp.
#pragma once
#include "common.hpp"

namespace kvzpy {

// Their methods on the browser class `cls`.
void defineBrowserKeys(py::handle cls);

}  // namespace kvzpy
