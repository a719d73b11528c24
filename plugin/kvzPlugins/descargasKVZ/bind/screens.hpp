// Helpers shared by the module's screens: the truth test, widgets by skin name, the callbacks a
// screen hands back as it closes, its timers, message boxes and key contexts, and the skinned
// screen classes. What is not inline is defined in screens.cpp.
#pragma once
#include <initializer_list>
#include <string>

#include "common.hpp"

namespace kvzpy {

// Python's truth test; an object whose test raises raises here too.
inline bool isTrue(py::handle value) { return py::bool_(py::reinterpret_borrow<py::object>(value)); }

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

// A timer that calls the screen's method `callback`, stopped as the screen closes, however it
// closes: a host timer outlives the screen that made it.
py::object screenTimer(py::handle self, const char* callback);

// A host message box of `type` ("TYPE_INFO", "TYPE_ERROR") opened over the screen, closing by
// itself after `timeout` seconds when that is above 0; `title` is set on it when given.
py::object openBox(py::handle self, const std::string& message, const char* type, int timeout,
                   const std::string* title);

// The key contexts of the module's text screens (details, news, the update dialog), each with a
// single key map.
py::list textScreenContexts();

// A screen class deriving from `bases`, with its skin chosen by the makers' esHD() now, at
// definition, and the title (escaped for XML) put in place of the skin's "%s".
py::object defineScreenClass(const char* name, py::tuple bases, const char* skinHD, const char* skinSD,
                             const std::string* title);

}  // namespace kvzpy
