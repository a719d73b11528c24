// Module set-up of the downloads manager: runs once, when the host imports it.
#include <pybind11/stl.h>

#include "../core/server.hpp"
#include "../core/text.hpp"
#include "common.hpp"
#include "translation.hpp"

#ifndef KVZ_SERVER_HOST
#define KVZ_SERVER_HOST "http://downloads.veltro-image.invalid"
#endif

namespace kvzpy {

namespace {
PyObject* g_module = nullptr;  // the module lives as long as the process; borrowed
}

void setModule(py::module_ m) { g_module = m.ptr(); }
py::module_ module() { return py::reinterpret_borrow<py::module_>(g_module); }
py::object var(const char* name) { return module().attr(name); }

std::string text(py::handle value) {
  if (!py::isinstance<py::str>(value)) throw py::type_error("a text is needed");
  return value.cast<std::string>();
}

std::string str(py::handle value) { return py::str(value).cast<std::string>(); }

bool fileExists(const std::string& path) { return py::bool_(var("fileExists")(path)); }

namespace {
// An int's value when it fits in 64 bits.
std::optional<long long> held(py::handle value) {
  int overflow = 0;
  long long n = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
  if (overflow) return std::nullopt;
  return n;
}
}  // namespace

long long wholeField(py::handle value) {
  if (py::isinstance<py::int_>(value)) return held(value).value_or(0);
  if (py::isinstance<py::str>(value)) return kvz::wholeNumber(value.cast<std::string>()).value_or(0);
  return 0;
}

py::object countField(py::handle value) {
  bool tooLarge = py::isinstance<py::int_>(value) ? !held(value)
                  : py::isinstance<py::str>(value) && !kvz::wholeNumber(value.cast<std::string>()) &&
                        kvz::isWholeNumber(value.cast<std::string>());
  return tooLarge ? py::int_(0) : py::reinterpret_borrow<py::object>(value);
}

py::object numberField(py::handle value) {
  bool number = py::isinstance<py::int_>(value) ? held(value).has_value()
                : py::isinstance<py::str>(value) && kvz::wholeNumber(value.cast<std::string>());
  return number ? py::reinterpret_borrow<py::object>(value) : py::int_(0);
}

py::object sizeField(py::handle value) {
  if (py::isinstance<py::float_>(value)) return py::reinterpret_borrow<py::object>(value);
  if (py::isinstance<py::int_>(value) && !py::isinstance<py::bool_>(value) && held(value))
    return py::reinterpret_borrow<py::object>(value);
  return py::int_(0);
}

std::string tr(const std::string& s) { return translation::viaModule(module(), py::str(s)).cast<std::string>(); }

void defineTranslation(py::module_& m) { translation::define(m, "descargasKVZ"); }

py::object defineClass(const char* name, py::tuple bases, py::dict ns) {
  ns["__module__"] = module().attr("__name__");
  ns["__qualname__"] = name;
  auto type = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyType_Type));
  return type(name, bases, ns);
}

py::object defineScreenClass(const char* name, py::tuple bases, const char* skinHD,
                             const char* skinSD, const std::string* title) {
  py::dict ns;
  bool hd = py::bool_(var("esHD")());
  std::string skin = hd ? skinHD : skinSD;
  ns["skin"] = title ? kvz::fillSkinTitle(skin, *title) : skin;
  return defineClass(name, bases, ns);
}

namespace {
void bind(py::module_& m, const char* from, std::initializer_list<const char*> names) {
  py::module_ source = py::module_::import(from);
  for (const char* n : names) m.attr(n) = source.attr(n);
}

// Step 1: the host's and the makers' facilities, each then a module variable.
void bindFacilities(py::module_& m) {
  bind(m, "Components.Label", {"Label"});
  bind(m, "Components.MenuList", {"MenuList"});
  bind(m, "Components.MultiContent", {"MultiContentEntryText", "MultiContentEntryPixmapAlphaBlend"});
  bind(m, "enigma", {"eListboxPythonMultiContent", "gFont", "RT_HALIGN_RIGHT", "BT_SCALE",
                     "BT_KEEP_ASPECT_RATIO", "eEnv"});
  bind(m, "enigma", {"eTimer"});
  bind(m, "sys", {"version_info"});
  bind(m, "Components.Pixmap", {"Pixmap"});
  bind(m, "enigma", {"ePicLoad"});
  bind(m, "Screens.HelpMenu", {"HelpMenu"});
  bind(m, "Components.AVSwitch", {"AVSwitch"});
  bind(m, "Tools.LoadPixmap", {"LoadPixmap"});
  bind(m, "Plugins.Extensions.morvaMenu.tlane", {"veltroSB"});
  bind(m, "Screens.Screen", {"Screen"});
  bind(m, "Screens.MessageBox", {"MessageBox"});
  bind(m, "Screens.Standby", {"TryQuitMainloop"});
  bind(m, "Components.ActionMap", {"ActionMap", "HelpableActionMap"});
  bind(m, "Components.ScrollLabel", {"ScrollLabel"});
  bind(m, "Components.PluginComponent", {"plugins"});
  bind(m, "Components.config", {"config", "ConfigYesNo", "ConfigSelection"});
  bind(m, "boxbranding", {"getImageVersion", "getImageBuild"});
  m.attr("os") = py::module_::import("os");
  m.attr("time") = py::module_::import("time");
  bind(m, "Tools.Directories", {"fileExists", "resolveFilename", "SCOPE_PLUGINS", "SCOPE_LANGUAGE"});
  bind(m, "Plugins.Extensions.morvaMenu.plugin", {"esHD", "fhd", "fontHD"});
  bind(m, "Components.Language", {"language"});
  bind(m, "urllib.request", {"urlopen"});
  bind(m, "os", {"environ"});
  m.attr("gettext") = py::module_::import("gettext");
}

// Step 2: the two keys; their choice texts go through the host's own `_`, as the module's
// `_` is not defined yet.
void defineConfigKeys(py::module_& m) {
  py::object hostTr = py::module_::import("builtins").attr("_");
  py::list choices;
  choices.append(py::make_tuple("0", hostTr("No")));
  choices.append(py::make_tuple("1", hostTr("Yes, show updates icon and notificacion window")));
  choices.append(py::make_tuple("2", hostTr("Yes, but only show updates icon")));
  py::object misc = m.attr("config").attr("misc");
  misc.attr("morvaupdates") = m.attr("ConfigSelection")(py::arg("default") = "1", py::arg("choices") = choices);
  misc.attr("veltroupdatesinfo") = m.attr("ConfigYesNo")(py::arg("default") = true);
}

// Step 4: language and text domains.
void setupLanguage(py::module_& m) {
  std::string lang = py::str(m.attr("language").attr("getLanguage")());
  m.attr("lang") = lang;
  // First two characters, counted as characters, not bytes.
  py::object two = py::str(lang)[py::slice(0, 2, 1)];
  m.attr("environ")["LANGUAGE"] = two;
  py::object gettext = m.attr("gettext");
  gettext.attr("bindtextdomain")("enigma2", m.attr("resolveFilename")(m.attr("SCOPE_LANGUAGE")));
  gettext.attr("textdomain")("enigma2");
  std::string plugins = py::str(m.attr("resolveFilename")(m.attr("SCOPE_PLUGINS")));
  gettext.attr("bindtextdomain")("descargasKVZ",
                                 plugins + "Extensions/morvaMenu/kvzPlugins/descargasKVZ/locale/");
  m.attr("lenguaje") = two.cast<std::string>() == "es" ? "es" : "en";
}
}  // namespace

}  // namespace kvzpy

PYBIND11_MODULE(descargasKVZ, m) {
  using namespace kvzpy;
  namespace py = pybind11;
  setModule(m);
  bindFacilities(m);
  defineConfigKeys(m);
  m.attr("URLXML") = KVZ_SERVER_HOST "/DescargasFirm/Veltro/";
  m.attr("USUARIOXML") = "kwm7391q";
  setupLanguage(m);
  for (const char* n : {"TimerGoUpdates", "TimerMirar", "actualizarTXT", "listaini", "listacarpetas",
                        "anteriorlistado"})
    m.attr(n) = py::none();
  m.attr("valor_ordenar") = "";
  m.attr("updates_event") = py::list();
  defineFrame(m);
  // Step 13: the list widget and the row builder.
  defineBrowserList(m);
  // Step 14
  m.attr("eSize") = py::module_::import("enigma").attr("eSize");
  // Step 15: the screen classes (the browser here; the others come with their own code).
  defineDetailsScreen(m);
  defineNewsScreen(m);
  defineBrowserScreen(m);
  definePreviewPicture(m);
  defineUpdateBarSummary(m);
  // Step 16
  m.attr("textoch") = "";
  // Step 17
  m.attr("StaticText") = py::module_::import("Components.Sources.StaticText").attr("StaticText");
  // Step 18
  defineUpdateScreens(m);
  // Step 19
  defineBrowserMain(m);
  // Step 20
  m.attr("velUpdates") = py::module_::import("Components.Sources.velUpdates").attr("velUpdates");
  // Step 21: the background update check and its stamp file.
  defineBackgroundEntries(m);
  defineUpdateStamp(m);
  defineBackgroundCheck(m);
}
