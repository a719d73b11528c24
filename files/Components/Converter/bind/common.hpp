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
// Whether the module attribute `name` still is the function the module defined under it; the
// texts call a replacement through Python, and their own probes straight.
bool own(const char* name);
// Notes the module attributes `names`, as they are now, as the module's own functions.
void keepOwn(py::module_& m, std::initializer_list<const char*> names);
// A host module: the one already imported, else imported now (an entry of None fails).
py::object hostModule(const char* name);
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

// The probes behind the module functions, for the texts.
std::string diskInfo(const std::string& ruta, std::string txtini, bool sleepTest);  // devDiskInfo
std::string temperature();  // getTemperatura
std::string infoNet();      // getInfoNet
std::string hddSleep();     // hddDormido

void defineConverter(py::module_& m);
void defineMonitor(py::module_& m);
void defineProbes(py::module_& m);
}  // namespace vsipy
