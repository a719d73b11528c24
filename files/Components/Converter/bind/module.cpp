// Set-up of the converter module, once, when the skin engine first loads it.
#include "binding.hpp"
#include "converter.hpp"
#include "functions.hpp"
#include "monitor.hpp"
#include "translation.hpp"

namespace {
namespace py = pybind11;
using binding::bind;

void bindFacilities(py::module_& m) {
  bind(m, "Components.Converter.Poll", {"Poll"});
  bind(m, "Components.Converter.Converter", {"Converter"});
  bind(m, "Components.Element", {"cached"});
  bind(m, "Components.config", {"config"});
  bind(m, "boxbranding", {"getImageVersion", "getImageBuild", "getMachineBrand", "getMachineName",
                          "getDriverDate"});
  bind(m, "Components.About", {"about"});
  bind(m, "Components.Language", {"language"});
  bind(m, "Tools.Directories", {"resolveFilename", "SCOPE_LANGUAGE", "fileExists", "SCOPE_ACTIVE_SKIN"});
  bind(m, "Components.Harddisk", {"harddiskmanager"});
  // The disk and network probes look these up by name when they run; once statvfs is replaced on
  // the module, devDiskInfo calls the replacement instead of reading the figures through
  // vsi::statDisk.
  bind(m, "os", {"environ", "system", "popen", "path", "unlink", "statvfs"});
  m.attr("gettext") = py::module_::import("gettext");
  m.attr("ElementTree") = py::module_::import("xml.etree.ElementTree");
  m.attr("time") = py::module_::import("time");
}
}  // namespace

PYBIND11_MODULE(velSysInfo, m) {
  binding::setModule(m);
  // Has to come before defineMonitor, which reads m.attr("Poll") as a base of its class; without
  // that attribute the import of the module fails.
  bindFacilities(m);
  binding::setupLanguage(m, "ZolExtendedServiceInfo", std::string("/usr/lib/enigma2/python/Components/") + "Converter/locale/");
  translation::define(m, "ZolExtendedServiceInfo");
  vsipy::defineConverter(m);
  vsipy::defineMonitor(m);
  // Also relies on bindFacilities: its closing keepOwn loop covers statvfs, which is bound from os
  // and not defined by defineProbes itself.
  vsipy::defineProbes(m);
}
