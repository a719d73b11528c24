// Set-up of the converter module, once, when the skin engine first loads it.
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "common.hpp"
#include "translation.hpp"

namespace vsipy {
namespace {
PyObject* g_module = nullptr;  // lives as long as the process; borrowed

void bind(py::module_& m, const char* from, std::initializer_list<const char*> names) {
  py::module_ source = py::module_::import(from);
  for (const char* n : names) m.attr(n) = source.attr(n);
}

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
  bind(m, "os", {"environ", "system", "popen", "path", "unlink", "statvfs"});
  m.attr("gettext") = py::module_::import("gettext");
  m.attr("ElementTree") = py::module_::import("xml.etree.ElementTree");
  m.attr("time") = py::module_::import("time");
}

void setupLanguage(py::module_& m) {
  py::object code = py::str(m.attr("language").attr("getLanguage")());
  m.attr("environ")["LANGUAGE"] = code[py::slice(0, 2, 1)];
  py::object gettext = m.attr("gettext");
  gettext.attr("bindtextdomain")("enigma2", m.attr("resolveFilename")(m.attr("SCOPE_LANGUAGE")));
  gettext.attr("textdomain")("enigma2");
  gettext.attr("bindtextdomain")("ZolExtendedServiceInfo",
                                 std::string("/usr/lib/enigma2/python/Components/") + "Converter/locale/");
}
}  // namespace

namespace {
struct Own { const char* name; PyObject* function; };  // strong references, never dropped
std::vector<Own> g_own;
std::unordered_map<const char*, PyObject*> g_names;  // by the literal's address; never dropped
}  // namespace

py::handle name(const char* literal) {
  // A small cache in front of the table: the texts ask for a dozen names per computation.
  struct Slot { const char* literal; PyObject* text; };
  static Slot recent[256];
  Slot& slot = recent[(reinterpret_cast<std::uintptr_t>(literal) >> 3) & 255];
  if (slot.literal == literal) return slot.text;
  auto at = g_names.find(literal);
  if (at == g_names.end()) {
    PyObject* s = PyUnicode_InternFromString(literal);
    if (!s) throw py::error_already_set();
    at = g_names.emplace(literal, s).first;
  }
  slot = {literal, at->second};
  return at->second;
}

py::object get(py::handle obj, const char* attr) { return py::getattr(obj, name(attr)); }

void set(py::handle obj, const char* attr, py::handle value) { py::setattr(obj, name(attr), value); }

bool own(const char* n) {
  py::object now = var(n);
  for (const Own& o : g_own)
    if (std::strcmp(o.name, n) == 0) return o.function == now.ptr();
  return false;
}

void keepOwn(py::module_& m, std::initializer_list<const char*> names) {
  for (const char* n : names) g_own.push_back({n, py::object(m.attr(n)).release().ptr()});
}

py::object hostModule(const char* n) {
  PyObject* found = PyDict_GetItemWithError(PyImport_GetModuleDict(), name(n).ptr());  // borrowed
  if (!found && PyErr_Occurred()) throw py::error_already_set();
  if (found && found != Py_None) return py::reinterpret_borrow<py::object>(found);
  return py::module_::import(n);
}

void setModule(py::module_ m) { g_module = m.ptr(); }
py::module_ module() { return py::reinterpret_borrow<py::module_>(g_module); }
py::object var(const char* n) { return get(module(), n); }
std::string tr(const char* text) {
  // The words are literals too: their interned texts carry their hash for the catalogue.
  return py::str(translation::viaModule(module(), name(text))).cast<std::string>();
}
std::string str(py::handle value) { return py::str(value).cast<std::string>(); }
}  // namespace vsipy

PYBIND11_MODULE(velSysInfo, m) {
  using namespace vsipy;
  setModule(m);
  bindFacilities(m);
  setupLanguage(m);
  translation::define(m, "ZolExtendedServiceInfo");
  defineConverter(m);
  defineMonitor(m);
  defineProbes(m);
}
