// Movie-list hook: makes the host's InfoBar and MoviePlayer open the makers' movie list.
// Every name is read from the module at call time, as a loader or a caller may rebind them.
#include "binding.hpp"

namespace {
namespace py = pybind11;
using binding::bind;
using binding::fromImport;
using binding::var;

bool isSwitchOn() { return py::bool_(var("config").attr("misc").attr("velMovieList").attr("value")); }

void hackInfobar() {
  // Patched on the classes, so existing instances follow too; a step that fails leaves the
  // earlier ones in place.
  fromImport("Screens.InfoBar", "InfoBar").attr("showMovies") = var("showMovies_new");
  py::object player = fromImport("Screens.InfoBar", "MoviePlayer");
  player.attr("leavePlayerConfirmed") = var("leavePlayerConfirmed_new");
  player.attr("showMovies") = var("showMoviesMV_new");
}

void autostart(py::object reason, py::kwargs kwargs) {
  if (!isSwitchOn()) return;
  if (!reason.equal(py::int_(0))) return;
  if (!kwargs.contains("session")) return;
  var("hack_infobar")();
}

py::list plugins(py::kwargs) {
  py::object descriptor = var("PluginDescriptor");
  py::list where;
  where.append(descriptor.attr("WHERE_SESSIONSTART"));
  where.append(descriptor.attr("WHERE_AUTOSTART"));
  py::list out;
  out.append(descriptor(py::arg("where") = where, py::arg("fnc") = var("autostart")));
  return out;
}

void activa(py::object forzar) {
  if (isSwitchOn() && !py::bool_(forzar)) return;
  py::object movielist = var("config").attr("kvzmovielist");
  movielist.attr("firstRun").attr("value") = true;
  movielist.attr("save")();
  var("hack_infobar")();
}

}  // namespace

PYBIND11_MODULE(plugin, m) {
  binding::setModule(m);
  bind(m, "Plugins.Plugin", {"PluginDescriptor"});
  bind(m, "Components.config", {"config", "ConfigYesNo"});
  m.attr("config").attr("misc").attr("velMovieList") = m.attr("ConfigYesNo")(py::arg("default") = true);
  // Unguarded on purpose: without the makers' movie list this hook has nothing to offer.
  bind(m, "Screens.velMovieList", {"showMovies_new", "leavePlayerConfirmed_new", "showMoviesMV_new"});
  m.def("autostart", &autostart, py::arg("reason"));
  m.def("Plugins", &plugins);
  m.def("activa", &activa, py::arg("forzar") = py::none());
  m.def("hack_infobar", &hackInfobar);
}
