// Module set-up of the downloads manager: runs once, when the host imports it, top to bottom;
// each name is bound or defined before the first code that needs it at import.
#include "background.hpp"
#include "browser_screen.hpp"
#include "details.hpp"
#include "frame.hpp"
#include "list.hpp"
#include "updates.hpp"

namespace kvzpy {
namespace {

using binding::bind;

// The host's and the makers' facilities, each then a module variable.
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

// The two keys; their choice texts go through the host's own `_`, as the module's `_` is not
// defined yet.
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

// The language and the text domains; the requests announce "es" or, for any other, "en".
void setupLanguage(py::module_& m) {
  binding::Language language = binding::setupLanguage(m, "descargasKVZ", [&m] {
    return str(m.attr("resolveFilename")(m.attr("SCOPE_PLUGINS"))) + "Extensions/morvaMenu/kvzPlugins/descargasKVZ/locale/";
  });
  m.attr("lang") = language.code;
  m.attr("lenguaje") = language.prefix.equal(py::str("es")) ? "es" : "en";
}

}  // namespace
}  // namespace kvzpy

PYBIND11_MODULE(descargasKVZ, m) {
  using namespace kvzpy;
  binding::setModule(m);
  bindFacilities(m);
  defineConfigKeys(m);
  m.attr("URLXML") = KVZ_SERVER_HOST "/DescargasFirm/Veltro/";
  m.attr("USUARIOXML") = "kwm7391q";
  setupLanguage(m);
  // The state that the screens and the requests share.
  for (const char* n : {"TimerGoUpdates", "TimerMirar", "actualizarTXT", "listaini", "listacarpetas",
                        "anteriorlistado"})
    m.attr(n) = py::none();
  m.attr("valor_ordenar") = "";
  m.attr("updates_event") = py::list();
  defineFrame(m);
  defineBrowserList(m);
  binding::bind(m, "enigma", {"eSize"});  // for the details screen's likes bar
  defineDetailsScreen(m);
  defineNewsScreen(m);
  defineBrowserScreen(m);
  definePreviewPicture(m);
  defineUpdateBarSummary(m);
  m.attr("textoch") = "";  // the update text of the last check that found news
  binding::bind(m, "Components.Sources.StaticText", {"StaticText"});  // for the notification bar
  defineUpdateScreens(m);
  defineBrowserMain(m);
  binding::bind(m, "Components.Sources.velUpdates", {"velUpdates"});  // for autostart
  defineBackgroundEntries(m);
  defineUpdateStamp(m);
  defineBackgroundCheck(m);
}
