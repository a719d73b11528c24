// The converter class `velSysInfo`: its type keywords, texts and value.
#pragma once
#include <pybind11/pybind11.h>

namespace vsipy {
namespace py = pybind11;

void defineConverter(py::module_& m);
}  // namespace vsipy
