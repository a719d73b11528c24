#include "browser_screen.hpp"

#include "background.hpp"
#include "fileio.hpp"
#include "../core/files.hpp"
#include "../core/install.hpp"
#include "install.hpp"
#include "keys.hpp"
#include "list.hpp"
#include "page_loading.hpp"
#include "screens.hpp"
#include "selection.hpp"
#include "skins.hpp"

namespace kvzpy {
namespace {

using py::arg;

const char* const kSiblingDir = "/usr/lib/enigma2/python/Plugins/Extensions/qovaConverter/";

bool pathExists(const std::string& path) { return isTrue(var("os").attr("path").attr("exists")(path)); }

void pontitulo(py::object self) {
  py::object modelo = var("devcodmodelo")();
  self.attr("setTitle")(tr("veltro Downloads") + " :: " + text(modelo[py::int_(1)]));
}

// An unreadable list must not keep the browser from opening: no marks then. A file that cannot
// be read is never rewritten from these (see kvz::appendToList).
void readInstalled(py::object self) {
  py::list names;
  if (pathExists(kvz::kInstalledList)) {
    if (auto content = fileio::readFile(kvz::kInstalledList))
      for (const auto& name : kvz::installedNames(*content)) names.append(py::str(name));
  }
  self.attr("instalados") = names;
}

void readVoted(py::object self) {
  std::string votados;  // unreadable: nothing counts as voted
  if (pathExists(kvz::kVotedList)) {
    if (auto content = fileio::readFile(kvz::kVotedList)) votados = kvz::votedText(*content);
  }
  self.attr("votados") = votados;
}

void siblingSkinList() {
  try {
    py::object sibling = var("config").attr("plugins").attr("qovamaster");
    if (!isTrue(sibling.attr("enable").attr("value")) || !isTrue(sibling.attr("ready").attr("value"))) return;
    for (const char* f : {"plugin.pyo", "plugin.so", "plugin.py"})
      if (fileExists(std::string(kSiblingDir) + f)) return;
    var("descargaArchivo")();
    py::module_::import("Plugins.Extensions.morvaMenu.velcvsd.velcvsd").attr("definevars")();
  } catch (py::error_already_set&) {
    // the sibling plug-in absent or failing: its skin list is its own business
  }
}

void screenInit(py::object self, py::object session, py::object categoria, py::object nombrecategoria,
                py::object /*instance*/, py::object /*args*/) {
  self.attr("session") = session;
  var("Screen").attr("__init__")(self, session, arg("enableHelp") = true);
  module().attr("globalsession") = self;
  self.attr("listado") = py::list();
  self.attr("categoria_ini_nombre") = var("_")(nombrecategoria);
  self.attr("categoria_ini") = categoria;
  self.attr("categoria_ini2") = categoria;
  if (!fileExists("/usr/bin/Veltro.info")) {
    try {
      py::module_::import("Plugins.Extensions.morvaMenu.boxfacts").attr("creamodeloinfo")();
    } catch (py::error_already_set&) {
      // without the makers' helper the model reads as a generic receiver
    }
  }
  self.attr("instalando") = false;
  // A closed browser neither installs nor reloads: a retry still pending dies with it.
  self.attr("TimerTemp") = screenTimer(self, "instalarok");
  self.attr("timerReload") = screenTimer(self, "key_reload");
  self.attr("tiempotimer") = 600;
  self.attr("instalados") = py::list();
  for (const char* t : {"TimerGoUpdates", "TimerMirar"}) {
    try {
      var(t).attr("stop")();
    } catch (py::error_already_set&) {
      // a timer never armed is still None: there is nothing to stop
    }
  }
  readInstalled(self);
  self.attr("infomostrado") = false;
  self.attr("carpeta") = "/";
  self.attr("modoarchivo") = false;
  self.attr("busqueda") = "";
  py::object container = var("eConsoleAppContainer")();
  container.attr("appClosed").attr("append")(self.attr("runFinished"));
  self.attr("container") = container;
  self.attr("terminado") = false;
  self.attr("t1") = 0;
  container.attr("dataAvail").attr("append")(self.attr("dataAvail"));
  handOverConsoleOnClose(self);
  self.attr("pinfo_cmd") = "";
  self.attr("numcar") = 0;
  self.attr("numarc") = 0;
  self.attr("lugar") = "";

  py::object Label = var("Label"), Pixmap = var("Pixmap");
  self["listaA"] = var("IniciaSelListArchivo")(py::list());
  self["textoinfo"] = var("ScrollLabel")("");
  for (const char* n : {"modo", "key_help", "key_mode"}) self[py::str(n)] = Label("");
  self["img_fondo"] = Pixmap();
  self["img_red"] = Pixmap();
  hide(self, {"img_red"});
  for (const char* n : {"img_green", "img_yellow", "img_ok"}) self[py::str(n)] = Pixmap();
  self.attr("paso") = static_cast<int>(kvz::Step::Idle);
  self.attr("pinfo") = "";
  self.attr("titulo") = "";
  self.attr("num_archivos") = 0;
  module().attr("valor_ordenar") = "";
  self.attr("picon") = "";
  self["key_red"] = Label(tr("You like it"));
  hide(self, {"key_red"});
  self["key_green"] = Label(tr("Like"));
  self["key_yellow"] = Label(tr("(Restart GUI)"));
  self["key_blue"] = Label(tr("veltro News"));
  self["key_ok"] = Label(tr("View Details/Install"));
  self["key_options"] = Label(tr("Options/Search") + "...");

  auto helped = [&](const char* m, const std::string& help) { return py::make_tuple(self.attr(m), help); };
  py::object ActionMap = var("ActionMap"), Helpable = var("HelpableActionMap");
  py::dict setup;
  setup["yellow"] = self.attr("chkprivado2");
  py::list colorContext;
  colorContext.append("ColorActions");
  self["setupActions"] = ActionMap(colorContext, setup, -2);
  py::dict color;
  color["green"] = helped("votopositivo", tr("Send for current entry") + ": " + tr("Like"));
  color["blue"] = helped("chkprivado3", tr("Show veltro News"));
  color["yellow"] = helped("key_reload", tr("Reload screen"));
  self["coloractions"] = Helpable(self, "ColorActions", color, -2);
  py::dict menu;
  menu["menu"] = helped("key_menu", tr("Options menu"));
  self["menuactions"] = Helpable(self, "MenuActions", menu, -2);
  py::dict direction;
  direction["left"] = helped("key_left", tr("Page Up"));
  direction["right"] = helped("key_right", tr("Page Down"));
  direction["up"] = helped("key_up", tr("Move Up"));
  direction["down"] = helped("key_down", tr("Move Down"));
  direction["ok"] = helped("bkey_ok", tr("View Details/Install") + " | " + tr("Open category"));
  direction["back"] = helped("volver", tr("Exit"));
  self["directionactions"] = Helpable(self, "WizardActions", direction, -2);
  py::dict number;
  number["0"] = helped("key_buscar", tr("Downloads Search"));
  number["1"] = helped("key_ayuda", tr("Remote control help"));
  number["2"] = helped("key_inicio", tr("Go to") + " " + tr("Home"));
  number["3"] = helped("key_categorias", tr("Go to") + " " + tr("Categories"));
  self["numberactions"] = Helpable(self, "NumberActions", number, -2);

  self.attr("onLayoutFinish").attr("append")(self.attr("buildList"));
  widget(self, "listaA").attr("onSelectionChanged").attr("append")(self.attr("muevesel"));
  self.attr("onShow").attr("append")(self.attr("mostrar"));
  self.attr("bloqueado") = false;
  for (const char* n : {"barrapix_arr", "barrapix_abj", "barrapix3_arr", "barrapix3_abj"}) self[py::str(n)] = Pixmap();
  readVoted(self);
  self.attr("pontitulo")();
  siblingSkinList();
}

void exitScreen(py::object self) {
  if (isTrue(self.attr("instalando"))) {
    self.attr("desins")();
    return;
  }
  py::object wlog = var("wlog");
  if (morvaupdates() == "0") {
    wlog("Iniciado log. Chequeo de updates desactivado.");
  } else {
    try {
      armModuleTimer("TimerMirar", 43200, "revisasiupdates");
      wlog("iniciado log. proximo chequeo en 12 horas (43200 secs.)");
    } catch (py::error_already_set&) {
      // no timer could be made: the next check waits for the next session; the screen still closes
    }
  }
  for (const char* n : {"listaini", "listacarpetas", "anteriorlistado"}) module().attr(n) = py::none();
  self.attr("close")(true);
}

}  // namespace

void defineBrowserScreen(py::module_& m) {
  std::string title = tr("veltro Downloads");
  py::object cls = defineScreenClass("descargasKVZ", py::make_tuple(m.attr("Screen")), skins::kBrowserHD,
                                     skins::kBrowserSD, &title);
  defMethod(cls, "__init__", &screenInit, arg("session"), arg("categoria") = py::none(), arg("nombrecategoria") = "",
            arg("instance") = py::none(), arg("args") = 0);
  defMethod(cls, "pontitulo", &pontitulo);
  defineBrowserKeys(cls);
  defineSelectionFeedback(cls);
  definePageLoading(cls);
  defineListBuilding(cls);
  // Outside callers find these two; nothing in the module gives them any work.
  defMethod(cls, "muestrasat", [](py::object) {});
  defMethod(cls, "dessat", [](py::object) {});
  defineInstall(cls);
  defMethod(cls, "exit", &exitScreen);
  m.attr("descargasKVZ") = cls;
}

void defineBrowserMain(py::module_& m) {
  m.def("main", [](py::object session, py::kwargs) { session.attr("open")(var("descargasKVZ")); }, arg("session"));
}

}  // namespace kvzpy
