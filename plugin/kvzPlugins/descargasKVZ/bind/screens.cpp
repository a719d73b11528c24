#include "screens.hpp"

#include "../core/text.hpp"

namespace kvzpy {

py::object screenTimer(py::handle self, const char* callback) {
  py::object timer = var("eTimer")();
  timer.attr("callback").attr("append")(self.attr(callback));
  self.attr("onClose").attr("append")(timer.attr("stop"));
  return timer;
}

py::object defineScreenClass(const char* name, py::tuple bases, const char* skinHD, const char* skinSD,
                             const std::string* title) {
  py::dict ns;
  std::string skin = isTrue(var("esHD")()) ? skinHD : skinSD;
  ns["skin"] = title ? kvz::fillSkinTitle(skin, *title) : skin;
  return defineClass(name, bases, ns);
}

}  // namespace kvzpy
