#include "common.hpp"

#include "../core/server.hpp"
#include "translation.hpp"

namespace kvzpy {

std::string translated(const std::string& s) { return str(translation::viaModule(module(), py::str(s))); }

bool fileExists(const std::string& path) { return py::bool_(var("fileExists")(path)); }

std::string morvaupdates() { return str(var("config").attr("misc").attr("morvaupdates").attr("value")); }

int runShell(const std::string& line) {
  py::gil_scoped_release unlocked;
  return kvz::runShell(line);
}

namespace {
// The interpreter's collector, taken once: what outside code does with the module's names
// has nothing to do with it.
py::handle collector() {
  static const py::handle gc = py::module_::import("gc").release();
  return gc;
}
}  // namespace

CollectorPause::CollectorPause() : wasOn_(py::bool_(binding::call(collector(), "isenabled"))) {
  if (wasOn_) binding::call(collector(), "disable");
}

CollectorPause::~CollectorPause() {
  if (!wasOn_) return;
  try {
    binding::call(collector(), "enable");
  } catch (py::error_already_set&) {
    // gc.enable() sets a flag and cannot fail; a destructor must not throw all the same
  }
}
}  // namespace kvzpy
