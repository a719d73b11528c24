#include "screens.hpp"

#include "../core/text.hpp"

namespace kvzpy {

py::object screenTimer(py::handle self, const char* callback) {
  py::object timer = var("eTimer")();
  timer.attr("callback").attr("append")(self.attr(callback));
  self.attr("onClose").attr("append")(timer.attr("stop"));
  return timer;
}

py::object openBox(py::handle self, const std::string& message, const char* type, int timeout,
                   const std::string* title) {
  py::object messageBox = var("MessageBox");
  py::object kind = messageBox.attr(type);
  py::object box = timeout > 0 ? self.attr("session").attr("open")(messageBox, message, kind, py::arg("timeout") = timeout)
                               : self.attr("session").attr("open")(messageBox, message, kind);
  if (title) box.attr("setTitle")(*title);
  return box;
}

py::list textScreenContexts() {
  py::list contexts;
  for (const char* c : {"WizardActions", "DirectionActions", "ColorActions", "NumberActions", "MenuActions",
                        "EPGSelectActions", "InfobarActions"})
    contexts.append(c);
  return contexts;
}

py::object defineScreenClass(const char* name, py::tuple bases, const char* skinHD, const char* skinSD,
                             const std::string* title) {
  py::dict ns;
  std::string skin = isTrue(var("esHD")()) ? skinHD : skinSD;
  ns["skin"] = title ? kvz::fillSkinTitle(skin, *title) : skin;
  return defineClass(name, bases, ns);
}

}  // namespace kvzpy
