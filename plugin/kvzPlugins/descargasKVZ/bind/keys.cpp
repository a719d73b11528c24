// The browser's keys: the handlers of every bound key in the three screen states, the OK
// dispatcher, the options menu with search and sort order, "Like" votes, the news and details
// openers and the shortcuts to the host's software-manager screens.
#include "keys.hpp"

#include <string>

#include "../core/browser.hpp"
#include "../core/files.hpp"
#include "rows.hpp"
#include "screens.hpp"

namespace kvzpy {
namespace {

using py::arg;

bool locked(py::handle self) { return isTrue(self.attr("bloqueado")); }
bool installing(py::handle self) { return isTrue(self.attr("instalando")); }
void leaveLog(py::handle self) { self.attr("desins")(); }

using kvz::noOpenPli;

py::object msgType(const char* name) { return var("MessageBox").attr(name); }

void reloadPage(py::handle self) { self.attr("buildList")(self.attr("carpeta"), self.attr("lugar"), true); }

// ---- key handlers ----

// The arrows move the selection, wrapping around at both ends of the list; in the log view
// they page.
void moveSelection(py::object self, bool up) {
  if (locked(self)) return;
  if (installing(self)) {
    widget(self, "textoinfo").attr(up ? "pageUp" : "pageDown")();
    return;
  }
  try {
    py::object lista = widget(self, "listaA");
    long long n = py::len(lista.attr("list"));
    long long at = lista.attr("getSelectionIndex")().cast<long long>();
    if (up && at == 0)
      lista.attr("moveToIndex")(n - 1);
    else if (!up && at >= n - 1)
      lista.attr("moveToIndex")(0);
    else
      lista.attr(up ? "up" : "down")();
  } catch (std::exception&) {
    // a list that cannot move (a selection that is no index, say): the key does nothing
  }
}

void keyPage(py::object self, const char* move) {
  if (locked(self)) return;
  widget(self, installing(self) ? "textoinfo" : "listaA").attr(move)();
}

void volver(py::object self) {
  if (locked(self)) return;
  if (installing(self)) {
    leaveLog(self);
    return;
  }
  py::object box = self.attr("session").attr("openWithCallback")(self.attr("callbackSetSalir"), var("MessageBox"),
                                                               tr("Do you want to exit?"), msgType("TYPE_YESNO"));
  box.attr("setTitle")(tr("veltro Downloads"));
}

void callbackSetSalir(py::object self, py::object respuesta) {
  if (isTrue(respuesta)) self.attr("exit")();
}

void chkprivado2(py::object self) {
  if (locked(self)) return;
  if (installing(self)) {
    self.attr("session").attr("open")(var("TryQuitMainloop"), 3);
    return;
  }
  reloadPage(self);
}

void chkprivado3(py::object self) {
  if (locked(self)) return;
  self.attr("info_ini")(true);
}

void keyInicio(py::object self) {
  if (locked(self)) return;
  self.attr("buildList")();
}

void keyCategorias(py::object self) {
  if (locked(self)) return;
  self.attr("buildList")("-2", categoriesLabel());
}

void keyBuscar(py::object self) {
  if (locked(self)) return;
  py::object keyboard =
      py::module_::import("Plugins.Extensions.morvaMenu.kvzVirtualKeyboard").attr("kvzVirtualKeyboard");
  self.attr("session").attr("openWithCallback")(self.attr("nuevaBcb"), keyboard,
                                                arg("titulo") = tr("Search download") + ":",
                                                arg("texto") = self.attr("busqueda"));
}

void keyAyuda(py::object self) {
  if (locked(self)) return;
  self.attr("session").attr("openWithCallback")(self.attr("cbhelp"), var("HelpMenu"), self.attr("helpList"));
}

// ---- OK key ----

void bkeyOk(py::object self) {
  if (locked(self)) return;
  if (installing(self)) {
    leaveLog(self);
    return;
  }
  py::object row = selectedRow(self);
  if (row.is_none()) return;
  std::string id = str(field::id(row));
  std::string kind = str(field::kind(row));
  py::object build = self.attr("buildList");
  if (id == "-1") {
    build();
  } else if (id == "-2") {
    build("-2", field::name(row));
  } else if (id == "retry") {
    openBox(self, tr("Retring server conection..."), "TYPE_INFO", 4, nullptr);
    self.attr("timerReload").attr("startLongTimer")(1);
  } else if (id == "-3") {
    build("-3", noOpenPli(tr("openPLI downloads")));
  } else if (id == "opman" || id == "opdwn") {
    self.attr("abreopenpli")(id);
  } else if (id == "0") {
    build("0");
  } else if (field::isEntry(row)) {
    self.attr("key_info")();
  } else if (kind == "d") {
    // A folder opened from a search result hangs below the category list, so back leads there.
    if (str(self.attr("lugar")).find(searchMark()) != std::string::npos) self.attr("lugar") = categoriesLabel();
    build(field::id(row), field::name(row));
  }
}

// ---- "Like" votes ----

void oneVoteBox(py::handle self) {
  std::string title = tr("veltro Downloads");
  openBox(self, tr("Only can vote one time!"), "TYPE_INFO", 8, &title);
}

void votopositivo(py::object self) {
  if (locked(self)) return;
  if (installing(self)) {
    leaveLog(self);
    return;
  }
  if (!isTrue(self.attr("modoarchivo"))) return;
  py::object row = selectedRow(self);
  if (row.is_none() || !field::isEntry(row)) return;
  if (isVoted(self.attr("votados"), field::id(row))) {
    oneVoteBox(self);
    return;
  }
  std::string question =
      tr("Do you want to send 'Like' valoration for this entry?") + "\n[" + str(field::title(row)) + "]";
  py::object box = self.attr("session").attr("openWithCallback")(self.attr("cbvotopositivo"), var("MessageBox"),
                                                               question, msgType("TYPE_YESNO"));
  box.attr("setTitle")(tr("veltro Downloads"));
}

void cbvotopositivo(py::object self, py::object respuesta) {
  if (!isTrue(respuesta)) return;
  if (!isTrue(self.attr("modoarchivo"))) return;
  py::object index = widget(self, "listaA").attr("getSelectionIndex")();
  py::object row = selectedRow(self);
  if (row.is_none() || !field::isEntry(row)) return;
  py::object id = field::id(row);
  if (isVoted(self.attr("votados"), id)) {
    oneVoteBox(self);
    return;
  }
  std::string title = tr("veltro Downloads");
  py::object answer = var("votaftp")(self.attr("carpeta"), id, 1);
  if (answer.is_none() || (py::isinstance<py::str>(answer) && py::len(answer) == 0)) {
    openBox(self, tr("Unable to send request!\nTry again later."), "TYPE_ERROR", 0, &title);
    return;
  }
  std::string item = str(id) + ",";
  std::string votados = str(self.attr("votados")) + item;
  self.attr("votados") = votados;
  // The server has counted the vote: it counts here too even when the file cannot be written;
  // a later screen then allows one more vote, the best the file allows. Ids the file held but
  // this screen could not read when it was built count again once the file reads.
  auto added = kvz::appendToList(kvz::kVotedList, kvz::List::kVoted, item, votados);
  if (!added.saved) var("wlog")("dszv no guardado (Error)");
  else if (added.content) self.attr("votados") = kvz::votedText(*added.content);
  self.attr("actualizadatolista")("si", id);
  widget(self, "listaA").attr("moveToIndex")(index);
  std::string thanks = tr("Like") + " - " + str(field::title(row));
  py::object box = openBox(self, thanks + "\n" + tr("Valoration submited.\nThanks for participate!"), "TYPE_INFO",
                           6, nullptr);
  setText(self, "key_help", thanks + " " + tr("Valoration submited.\nThanks for participate!"));
  box.attr("setTitle")(title);
}

// ---- news and details ----

void mostrar(py::object self) {
  if (!isTrue(self.attr("infomostrado"))) self.attr("info_ini")();
  self.attr("actualizaScrolls")();
}

void infoIni(py::object self, py::object forzar) {
  module().attr("actualizarTXT") = py::none();
  py::object news = py::none();
  for (int attempt = 0; attempt < 3 && news.is_none(); ++attempt) {
    var("devupdates")(true, true);
    py::object reply = var("devupdates")(false);
    news = reply[py::int_(0)];
    if (news.is_none()) continue;
    py::object stamp = reply[py::int_(1)];
    if (!stamp.is_none() && py::len(py::str(stamp)) > 0) module().attr("actualizarTXT") = stamp;
  }
  if (news.is_none()) {
    if (isTrue(forzar)) {
      std::string title = tr("veltro Downloads");
      openBox(self,
              tr("URL Request error. Check internet conection.") + "\n" +
                  tr("It is also possible that the download server is down, or that we are performing maintenance "
                     "tasks."),
              "TYPE_ERROR", 0, &title);
    }
    return;
  }
  self.attr("infomostrado") = true;
  bool siup = isTrue(var("hayUpdates")(module().attr("actualizarTXT")));
  if (module().attr("actualizarTXT").is_none())
    module().attr("actualizarTXT") = var("time").attr("strftime")("%d-%m-%Y %H:%M:%S");
  var("guardatxt")();
  if (siup || isTrue(forzar))
    self.attr("session").attr("open")(var("InfoArchivo2"), arg("titulo") = tr("veltro News"),
                                      arg("textoinfo") = news);
}

void keyInfo(py::object self) {
  if (!isTrue(self.attr("modoarchivo"))) return;
  py::object row = selectedRow(self);
  if (row.is_none()) return;
  try {
    self.attr("session").attr("openWithCallback")(self.attr("cbinfo"), var("InfoArchivo"), self, row);
  } catch (std::exception&) {
    // the details screen could not open: nothing opens and nothing is said, as for an empty list
  }
}

void cbinfo(py::object self, py::object respuesta) {
  if (respuesta.equal(py::int_(2)))
    self.attr("callbackInstall")(true);
  else if (respuesta.equal(py::int_(1)))
    self.attr("votopositivo")();
}

// ---- options menu, search and sort order ----

std::string devValorOrdenar(py::object self, py::object texto) {
  std::string carpeta = str(self.attr("carpeta")), key = str(texto), orden = str(var("valor_ordenar"));
  if (carpeta.empty() && key.empty() && orden == "nombre") return "(*)";
  return key == orden ? "(*)" : "";
}

void keyMenu(py::object self) {
  if (locked(self)) return;
  if (installing(self)) {
    leaveLog(self);
    return;
  }
  py::list rows, keys;
  auto add = [&](const std::string& text, const char* id, const char* key) {
    rows.append(py::make_tuple(text, id));
    keys.append(key);
  };
  const std::string separator(168, '-');
  auto sep = [&] { add(separator, "", ""); };
  // The sort mark and the breadcrumb text come from the screen's own methods, replaced or not.
  auto mark = [&](const char* key) { return text(self.attr("dev_valorOrdenar")(key)); };
  std::string carpeta = str(self.attr("carpeta"));
  bool files = self.attr("num_archivos").cast<long long>() > 0;

  add(tr("Downloads Search") + " ", "search", "0");
  add(tr("Remote control help") + " ", "help", "1");
  sep();
  add(tr("Reload screen") + " ", "reload", "yellow");
  add(tr("Go to") + " " + tr("Home") + " ", "-1", "2");
  add(tr("Go to") + " " + tr("Categories") + " ", "-2", "3");
  if (!self.attr("categoria_ini2").is_none())
    add(tr("Go to") + " " +
            text(self.attr("formateatitulo")(categoriesLabel() + "/*/" + str(self.attr("categoria_ini_nombre")))) + " ",
        "catini", "4");
  sep();
  if (files) {
    std::string prefix = (carpeta.empty() ? tr("Show on home") : tr("Order by")) + " ";
    add(prefix + tr("Latest Downloads") + mark("") + " ", "fecha", "5");
    add(prefix + tr("Top Rated") + mark("likes") + " ", "likes", "6");
    add(prefix + tr("Top Downloads") + mark("descargas") + " ", "descargas", "7");
    if (!carpeta.empty()) add(prefix + tr("Name of download") + mark("nombre") + " ", "nombre", "8");
    sep();
  }
  add(noOpenPli(tr("openPLI downloads")) + " ", "opdwn", "");
  sep();
  if (isTrue(self.attr("modoarchivo"))) {
    py::object row = selectedRow(self);
    if (!row.is_none() && field::isEntry(row) && !isVoted(self.attr("votados"), field::id(row))) {
      add(tr("Like") + " -> " + str(field::title(row)), "votopos", "green");
      sep();
    }
  }
  add(tr("Show veltro News") + " ", "updatelog", "blue");

  py::object choice = py::module_::import("Screens.ChoiceBox").attr("ChoiceBox");
  self.attr("session").attr("openWithCallback")(self.attr("cbkmenu"), choice, arg("keys") = keys,
                                                arg("title") = tr("veltro Downloads") + " " + tr("Options"),
                                                arg("list") = rows);
}

void cbkmenu(py::object self, py::object answer) {
  if (!(py::isinstance<py::tuple>(answer) || py::isinstance<py::list>(answer)) || py::len(answer) != 2) return;
  py::object choice = answer[py::int_(1)];
  if (!py::isinstance<py::str>(choice)) return;
  std::string id = choice.cast<std::string>();
  if (id == "search") {
    self.attr("key_buscar")();
  } else if (id == "help") {
    self.attr("key_ayuda")();
  } else if (id == "reload") {
    self.attr("key_reload")();
  } else if (id == "-1") {
    self.attr("key_inicio")();
  } else if (id == "-2") {
    self.attr("key_categorias")();
  } else if (id == "catini") {
    self.attr("lugar") = categoriesLabel();
    self.attr("buildList")(self.attr("categoria_ini2"), self.attr("categoria_ini_nombre"));
  } else if (id == "fecha" || id == "likes" || id == "descargas" || id == "nombre") {
    module().attr("valor_ordenar") = id == "fecha" ? "" : id;
    self.attr("key_reload")();
  } else if (id == "opdwn") {
    self.attr("buildList")("-3", noOpenPli(tr("openPLI downloads")));
  } else if (id == "votopos") {
    self.attr("votopositivo")();
  } else if (id == "updatelog") {
    self.attr("chkprivado3")();
  }
}

void nuevaBcb(py::object self, py::object ernombre) {
  if (ernombre.is_none() || !py::isinstance<py::str>(ernombre) || py::len(ernombre) == 0) return;
  self.attr("busqueda") = ernombre;
  if (py::len(ernombre) > 2) {
    self.attr("buildList")(ernombre, searchMark() + text(ernombre) + "]");
    return;
  }
  std::string title = tr("veltro Downloads");
  openBox(self, tr("The search term must be at least 3 characters!"), "TYPE_INFO", 8, &title);
}

// ---- software-manager shortcuts ----

void managerMissing(py::handle self) {
  std::string title = tr("veltro Downloads");
  openBox(self, noOpenPli(tr("Unable to find openPLI software manager!!!")), "TYPE_ERROR", 0, &title);
}

// Opens a host screen looked up now, so an image without it still runs the browser.
void openHostScreen(py::handle self, const char* module, const char* cls) {
  try {
    py::object screen = py::module_::import(module).attr(cls);
    self.attr("session").attr("open")(screen);
  } catch (py::error_already_set&) {
    managerMissing(self);
  }
}

void abreopenpli(py::object self, py::object cual) {
  std::string which = py::isinstance<py::str>(cual) ? cual.cast<std::string>() : "";
  if (which == "opman") {
    openHostScreen(self, "Plugins.SystemPlugins.SoftwareManager.plugin", "PluginManager");
  } else if (which == "opdwn") {
    openHostScreen(self, "Screens.PluginBrowser", "PluginDownloadBrowser");
  } else if (which == "opsu") {
    py::object box = self.attr("session").attr("openWithCallback")(
        self.attr("actualizarOP"), var("MessageBox"),
        noOpenPli(tr("Do yo want launch download software openPLI manager for install new updates?")),
        msgType("TYPE_YESNO"));
    box.attr("setTitle")(tr("veltro Downloads"));
  }
}

void actualizarOP(py::object self, py::object resp) {
  if (isTrue(resp)) openHostScreen(self, "Screens.SoftwareUpdate", "UpdatePlugin");
}

}  // namespace

void defineBrowserKeys(py::handle cls) {
  defMethod(cls, "key_up", [](py::object self) { moveSelection(self, true); });
  defMethod(cls, "key_down", [](py::object self) { moveSelection(self, false); });
  defMethod(cls, "key_left", [](py::object self) { keyPage(self, "pageUp"); });
  defMethod(cls, "key_right", [](py::object self) { keyPage(self, "pageDown"); });
  defMethod(cls, "volver", &volver);
  defMethod(cls, "callbackSetSalir", &callbackSetSalir, arg("respuesta"));
  defMethod(cls, "chkprivado2", &chkprivado2);
  defMethod(cls, "chkprivado3", &chkprivado3);
  defMethod(cls, "key_reload", [](py::object self) { reloadPage(self); });
  defMethod(cls, "key_inicio", &keyInicio);
  defMethod(cls, "key_categorias", &keyCategorias);
  defMethod(cls, "key_buscar", &keyBuscar);
  defMethod(cls, "key_ayuda", &keyAyuda);
  defMethod(cls, "cbhelp", [](py::object, py::object, py::args) {}, arg("resp") = py::none());
  defMethod(cls, "key_dsat", [](py::object, py::object) {}, arg("txtmsg") = "");
  defMethod(cls, "cbnada", [](py::object, py::object) {}, arg("resp") = py::none());
  defMethod(cls, "bkey_ok", &bkeyOk);
  defMethod(cls, "votopositivo", &votopositivo);
  defMethod(cls, "cbvotopositivo", &cbvotopositivo, arg("respuesta") = py::none());
  defMethod(cls, "mostrar", &mostrar);
  defMethod(cls, "info_ini", &infoIni, arg("forzar") = false);
  defMethod(cls, "key_info", &keyInfo);
  defMethod(cls, "cbinfo", &cbinfo, arg("respuesta") = py::none());
  defMethod(cls, "key_menu", &keyMenu);
  defMethod(cls, "cbkmenu", &cbkmenu, arg("answer"));
  defMethod(cls, "nuevaBcb", &nuevaBcb, arg("ernombre"));
  defMethod(cls, "dev_valorOrdenar", &devValorOrdenar, arg("texto"));
  defMethod(cls, "abreopenpli", &abreopenpli, arg("cual"));
  defMethod(cls, "actualizarOP", &actualizarOP, arg("resp"));
}

}  // namespace kvzpy
