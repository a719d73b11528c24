// The few interpreter calls the modules need that pybind11 does not offer. Everything else goes
// through pybind11; a call is added here only with the line that says what pybind11 lacks.
#pragma once
#include <pybind11/pybind11.h>

namespace pyapi {
namespace py = pybind11;

// `function` as a method of a class that the module builds as the interpreter builds one:
// bound to the instance it is read from. pybind11 does this only together with `is_method`,
// which gives the instance no parameter name when no other parameter follows it.
inline py::object instanceMethod(py::handle function) {
  PyObject* m = PyInstanceMethod_New(function.ptr());
  if (!m) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(m);
}

// obj.method(args...) for an interned `method`, in one call of the interpreter: pybind11 makes a
// bound method and an argument tuple for every call, which is most of what the host calls of
// the polled texts cost.
template <typename... Args>
py::object callMethod(py::handle obj, py::handle method, const Args&... args) {
  PyObject* argv[] = {obj.ptr(), py::handle(args).ptr()...};
  PyObject* r = PyObject_VectorcallMethod(method.ptr(), argv, (1 + sizeof...(Args)) | PY_VECTORCALL_ARGUMENTS_OFFSET,
                                          nullptr);
  if (!r) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(r);
}

// f(args...) where the last len(names) arguments go by the keywords `names` (a tuple of
// interned texts, made once), in one call of the interpreter: pybind11 makes a dict and a new
// text for every keyword of every call, which is most of what a list entry's parts cost.
template <typename... Args>
py::object callWithKeywords(py::handle f, py::handle names, const Args&... args) {
  PyObject* argv[] = {nullptr, py::handle(args).ptr()...};
  size_t positional = sizeof...(Args) - static_cast<size_t>(PyTuple_GET_SIZE(names.ptr()));
  PyObject* r = PyObject_Vectorcall(f.ptr(), argv + 1, positional | PY_VECTORCALL_ARGUMENTS_OFFSET, names.ptr());
  if (!r) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(r);
}

// The C++ function `F` of one argument as the interpreter's plainest function object, which
// takes its argument as it comes: pybind11 runs every call through its overload dispatch (an
// argument tuple, a conversion per argument), which costs as much as a short polled text.
// Every C++ exception reaches Python as pybind11 would translate it.
template <py::object (*F)(py::handle)>
py::object plainFunction(const char* name) {
  static PyMethodDef def{name,
                         [](PyObject*, PyObject* arg) -> PyObject* {
                           try {
                             return F(arg).release().ptr();
                           } catch (...) {
                             py::detail::translate_exception(std::current_exception());
                             return nullptr;
                           }
                         },
                         METH_O, nullptr};
  PyObject* f = PyCFunction_New(&def, nullptr);
  if (!f) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(f);
}

// dict[key] when the dictionary holds `key`, else a null object, in one search of the
// dictionary itself: pybind11's dict has only contains() and operator[], two searches, the
// second through a subclass's own __getitem__.
inline py::object dictItem(py::handle dict, py::handle key) {
  PyObject* v = PyDict_GetItemWithError(dict.ptr(), key.ptr());
  if (!v && PyErr_Occurred()) throw py::error_already_set();
  return py::reinterpret_borrow<py::object>(v);
}

// Whether `value` is a number to the interpreter: what float() and int() may take (an int, a
// float, a complex, or an object with __index__, __int__ or __float__). pybind11 has no such
// test; its casts try a conversion instead, which runs the value's own code.
inline bool isNumber(py::handle value) { return PyNumber_Check(value.ptr()) == 1; }

// Raises OSError from the current errno for `path`, as the interpreter's own file functions
// do (errno, message and file name set): pybind11 has no exception that carries them.
[[noreturn]] inline void raiseOsError(const char* path) {
  PyErr_SetFromErrnoWithFilename(PyExc_OSError, path);
  throw py::error_already_set();
}
}  // namespace pyapi
