// Binding layer of the converter module: access to the module's own attributes, which the
// host and tests may replace, and small conversions.
#pragma once
#include <pybind11/pybind11.h>

#include <string>

namespace vsipy {
namespace py = pybind11;

void setModule(py::module_ m);
py::module_ module();
// A module attribute, looked up at each call so that a replacement takes effect.
py::object var(const char* name);
// The module's `_` applied to a text.
std::string tr(const char* text);
// Text form of any value, as the host interpreter writes it.
std::string str(py::handle value);

// A C++ function usable as a method in a class namespace built before the class exists.
template <typename F>
py::object method(F&& f, const char* name) {
  py::cpp_function cf(std::forward<F>(f), py::name(name));
  return py::reinterpret_steal<py::object>(PyInstanceMethod_New(cf.ptr()));
}

void defineConverter(py::module_& m);
void defineMonitor(py::module_& m);
void defineProbes(py::module_& m);
}  // namespace vsipy
