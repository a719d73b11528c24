// Helpers shared by the module's screens: widgets by skin name, constructors of Python classes
// and methods that are looked up by name.
#pragma once
#include <initializer_list>
#include <string>

#include "common.hpp"

namespace kvzpy {

// Python's truth test; an object whose test raises raises here too.
inline bool truthy(py::handle value) { return py::bool_(py::reinterpret_borrow<py::object>(value)); }

inline py::object widget(py::handle self, const char* name) { return self[py::str(name)]; }

inline void hide(py::handle self, std::initializer_list<const char*> names) {
  for (const char* n : names) widget(self, n).attr("hide")();
}
inline void show(py::handle self, std::initializer_list<const char*> names) {
  for (const char* n : names) widget(self, n).attr("show")();
}
inline void setText(py::handle self, const char* name, const std::string& value) {
  widget(self, name).attr("setText")(value);
}

// Removes from a host callback list every method bound to `owner`; whether there was one.
inline bool dropCallbacksOf(py::handle listeners, py::handle owner) {
  bool dropped = false;
  for (py::handle fn : py::list(py::reinterpret_borrow<py::object>(listeners))) {
    if (py::getattr(fn, "__self__", py::none()).is(owner)) {
      listeners.attr("remove")(fn);
      dropped = true;
    }
  }
  return dropped;
}

// Runs `hook(screen)` as the screen closes. The hook holds the screen weakly: a C++ capture is
// invisible to the cyclic collector, so a strong one would keep the screen alive for good.
template <typename F>
void whenClosed(py::handle self, F hook) {
  py::weakref weak(self);
  self.attr("onClose").attr("append")(py::cpp_function([weak, hook]() {
    py::object screen = weak();
    if (screen.is_none()) return;
    try {
      hook(screen);
    } catch (py::error_already_set&) {
      // the host's lists may not be what the hook expects: the screen closes all the same
    }
  }));
}

// Sets a C++ function as the constructor of a Python class. pybind11 treats a function named
// "__init__" as the constructor of one of its own types, so it carries another name.
template <typename F, typename... Extra>
void defInit(py::object cls, F&& f, const Extra&... extra) {
  py::cpp_function cf(std::forward<F>(f), py::name("init"), py::is_method(cls), extra...);
  py::setattr(cls, "__init__", cf);
}

// A method that takes the instance alone, by position or as the keyword `self`, as a method
// written in Python does (pybind11 names no parameter of a method without further arguments).
template <typename F>
void defSelfMethod(py::object cls, const char* name, F&& f) {
  py::cpp_function cf(std::forward<F>(f), py::name(name), py::arg("self"));
  py::setattr(cls, name, py::reinterpret_steal<py::object>(PyInstanceMethod_New(cf.ptr())));
}

// A method that overrides one of a Python base class: pybind11 cannot chain an overload onto a
// function it did not make, so the method replaces it outright.
template <typename F, typename... Extra>
void defOverride(py::object cls, const char* name, F&& f, const Extra&... extra) {
  py::setattr(cls, name, py::cpp_function(std::forward<F>(f), py::name(name), py::is_method(cls), extra...));
}

}  // namespace kvzpy
