// Binding layer of the converter module: access to the module's own attributes, which the
// host and tests may replace, and small conversions.
#pragma once
#include <pybind11/pybind11.h>

#include <string>

namespace vsipy {
namespace py = pybind11;

// The interned text of a name that the code spells as a literal, made once per literal: lookups
// by it hit the interpreter's attribute caches, which a fresh text never does.
py::handle name(const char* literal);
// obj.attr, obj.attr = value and obj.method(args...), by interned names.
py::object get(py::handle obj, const char* attr);
void set(py::handle obj, const char* attr, py::handle value);
template <typename... Args>
py::object call(py::handle obj, const char* method, const Args&... args) {
  PyObject* argv[] = {obj.ptr(), py::handle(args).ptr()...};
  PyObject* r = PyObject_VectorcallMethod(name(method).ptr(), argv,
                                          (1 + sizeof...(Args)) | PY_VECTORCALL_ARGUMENTS_OFFSET, nullptr);
  if (!r) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(r);
}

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

// A C++ function of one argument as the interpreter's plainest callable, which converts no
// arguments on each call: for the outputs the host reads many times a second.
template <py::object (*F)(py::handle)>
py::object plainFunction(const char* name) {
  static PyMethodDef def{name, [](PyObject*, PyObject* arg) -> PyObject* {
                           try {
                             return F(arg).release().ptr();
                           } catch (py::error_already_set& e) {
                             e.restore();
                           } catch (py::builtin_exception& e) {
                             e.set_error();
                           } catch (std::bad_alloc&) {
                             PyErr_NoMemory();
                           } catch (std::exception& e) {
                             PyErr_SetString(PyExc_RuntimeError, e.what());
                           }
                           return nullptr;
                         },
                         METH_O, nullptr};
  PyObject* f = PyCFunction_New(&def, nullptr);
  if (!f) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(f);
}

// The probes behind the module functions, for the texts.
std::string diskInfo(const std::string& ruta, std::string txtini, bool sleepTest);  // devDiskInfo
std::string temperature();  // getTemperatura
std::string infoNet();      // getInfoNet
std::string hddSleep();     // hddDormido
// Humanizer(size), or Humanizer(size, 0) when `whole`: the module's own straight, a
// replacement through Python.
std::string humanize(long long size, bool whole = false);
std::string humanize(py::handle size, bool whole = false);

void defineConverter(py::module_& m);
void defineMonitor(py::module_& m);
void defineProbes(py::module_& m);
}  // namespace vsipy
