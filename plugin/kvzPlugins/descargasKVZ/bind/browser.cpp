// The catalogue browser: its list widget and row builder, the screen class with its
// construction, page loading, list building, selection feedback and exit, and the entry `main`.
#include <algorithm>
#include <optional>
#include <vector>

#include "fileio.hpp"
#include "../core/browser.hpp"
#include "../core/files.hpp"
#include "../core/install.hpp"
#include "common.hpp"
#include "rows.hpp"
#include "screens.hpp"
#include "skins.hpp"

namespace kvzpy {
namespace {

using py::arg;

const char* const kSiblingDir = "/usr/lib/enigma2/python/Plugins/Extensions/qovaConverter/";

using kvz::noOpenPli;

bool pathExists(const std::string& path) { return truthy(var("os").attr("path").attr("exists")(path)); }

// ---- list widget and row builder ----

void listInit(py::object self, py::object list, py::object enableWrapAround) {
  var("MenuList").attr("__init__")(self, list, enableWrapAround, var("eListboxPythonMultiContent"));
  py::object content = self.attr("l");
  content.attr("setItemHeight")(var("fhd")(50));
  py::object face = var("fontHD")("Regular");
  content.attr("setFont")(0, var("gFont")(face, 19));
  content.attr("setFont")(1, var("gFont")(face, 17));
}

// A name the interpreter keeps for good: keyword and attribute names asked for on every row.
py::handle interned(const char* name) {
  PyObject* s = PyUnicode_InternFromString(name);
  if (!s) throw py::error_already_set();
  return s;
}

// Keyword names of a drawing entry, in the order the entry is given them. Every name is made
// before the tuple, so that no tuple is ever left with an empty slot by a name that failed.
py::handle keywords(std::initializer_list<const char*> list) {
  std::vector<py::object> names;
  for (const char* n : list) names.push_back(py::reinterpret_steal<py::object>(interned(n)));
  PyObject* t = PyTuple_New(static_cast<Py_ssize_t>(names.size()));
  if (!t) throw py::error_already_set();
  for (size_t i = 0; i < names.size(); ++i) PyTuple_SET_ITEM(t, static_cast<Py_ssize_t>(i), names[i].release().ptr());
  return t;
}

py::object call(py::handle f, PyObject* const* args, size_t positional, py::handle kwnames = {}) {
  PyObject* r = PyObject_Vectorcall(f.ptr(), args, positional, kwnames.ptr());
  if (!r) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(r);
}

// The module's own functions, which a list build runs directly while nobody replaced them.
struct Own {
  PyObject* builder = nullptr;  // strong references, kept for good
  PyObject* quitaextension = nullptr;
  PyObject* formateafecha = nullptr;
  PyObject* devLikes = nullptr;
  PyObject* time = nullptr;  // the interpreter's time module and its strptime
  PyObject* strptime = nullptr;
};
Own g_own;

// What the row builder calls, looked up once per list build (or per call of the builder from
// outside), so that a replacement made before the build takes effect in all of it.
struct RowTools {
  py::object fhd, entryText, entryPixmap, loadPixmap, fileExists, time, strptime, formateafecha, devLikes;
  py::object right, scale, scaleKeep;
  std::string folder;
  // Paths of the pictures every entry may draw: each is still loaded again for every entry.
  py::object installedMark, likesIcon, likesBar, restBar, votedMark;

  RowTools() {
    static const struct {
      py::handle fhd = interned("fhd"), text = interned("MultiContentEntryText"),
                 pixmap = interned("MultiContentEntryPixmapAlphaBlend"), load = interned("LoadPixmap"),
                 exists = interned("fileExists"), time = interned("time"), date = interned("formateafecha"),
                 likes = interned("devLikes"), right = interned("RT_HALIGN_RIGHT"), scale = interned("BT_SCALE"),
                 keep = interned("BT_KEEP_ASPECT_RATIO"), folder = interned("carpetaimg"),
                 strptime = interned("strptime");
    } n;
    py::module_ m = module();
    fhd = py::getattr(m, n.fhd);
    entryText = py::getattr(m, n.text);
    entryPixmap = py::getattr(m, n.pixmap);
    loadPixmap = py::getattr(m, n.load);
    fileExists = py::getattr(m, n.exists);
    time = py::getattr(m, n.time);
    strptime = py::getattr(time, n.strptime, py::none());
    formateafecha = py::getattr(m, n.date);
    devLikes = py::getattr(m, n.likes);
    right = py::getattr(m, n.right);
    scale = py::getattr(m, n.scale);
    scaleKeep = py::int_(scale.cast<long>() | py::getattr(m, n.keep).cast<long>());
    folder = text(py::getattr(m, n.folder));
    installedMark = py::str(folder + "infochfs8.png");
    likesIcon = py::str(folder + "vgreen-fs8.png");
    likesBar = py::str(folder + "lver-fs8.png");
    restBar = py::str(folder + "lroj-fs8.png");
    votedMark = py::str(folder + "bred-fs8.png");
  }
};

// One list entry: value, title, file count, date, icon, installed mark and likes group, each
// drawing entry made by the host's functions with the keywords the layout gives it.
class EntryBuilder {
 public:
  explicit EntryBuilder(const RowTools& t) : t_(t) {}

  py::list build(py::handle texto, std::string icon, py::handle instalado, py::handle tamano, py::handle fecha,
                 py::handle votossi, py::handle sivotado) {
    static const py::handle plainKeys = keywords({"pos", "size", "font", "text"});
    static const py::handle rightKeys = keywords({"pos", "size", "font", "flags", "text"});
    static const py::handle dateKeys = keywords({"pos", "size", "font", "flags", "color", "text"});
    static const py::handle grey = py::int_(0x999999).release();
    const py::object zero = py::int_(0), one = py::int_(1);
    text(texto);  // anything but a text fails to the caller
    bool isFolder = !icon.empty() && icon[0] == 'd';
    std::string countText;
    py::object iconPath = py::str(t_.folder + icon + "-fs8.png");
    if (!exists(iconPath)) {
      icon = isFolder ? "d" : "a";
      iconPath = py::str(t_.folder + icon + "-fs8.png");
    }
    if (isFolder && !tamano.is_none()) {
      bool blankText = PyUnicode_Check(tamano.ptr()) && (py::len(tamano) == 0 || tamano.cast<std::string>() == "0");
      if (!blankText) countText = str(tamano) + " " + tr("File(s)");
    }

    py::list entry;
    entry.append(texto);
    entry.append(textEntry(plainKeys, {pair(px(isFolder ? 61 : 48), titleY()), pair(655, 25), zero, shown(texto)}));
    if (!countText.empty())
      entry.append(textEntry(rightKeys, {pair(300, 12), pair(630, 25), one, t_.right, py::str(countText)}));
    if (!fecha.is_none()) {
      py::object label = dateLabel(fecha);
      if (PyUnicode_Check(label.ptr()) && PyUnicode_GET_LENGTH(label.ptr()) > 0)
        entry.append(textEntry(dateKeys, {pair(px(300), one), pair(630, 23), one, t_.right,
                                          py::reinterpret_borrow<py::object>(grey), label}));
    }
    if (exists(iconPath)) {
      if (isFolder)
        entry.append(picture(pair(6, 0), pair(48, 48), iconPath, t_.scaleKeep));
      else
        entry.append(picture(pair(14, 10), pair(32, 32), iconPath, t_.scaleKeep));
    }
    if (truthy(instalado)) entry.append(picture(pair(5, 5), pair(20, 20), t_.installedMark, t_.scaleKeep));
    long long likes = votossi.is_none() ? 0 : wholeField(votossi);
    if (likes > 0) {
      const long long x = 930 - kvz::kBarWidth, bar = kvz::barLength(likes);
      entry.append(picture(pair(x, 26), pair(23, 23), t_.likesIcon, t_.scaleKeep));
      entry.append(picture(pair(x, 23), pair(bar, 2), t_.likesBar, t_.scale));
      entry.append(picture(pair(x + bar, 23), pair(kvz::kBarWidth - bar + 1, 2), t_.restBar, t_.scale));
      entry.append(textEntry(plainKeys, {pair(x + 26, 28), pair(100, 25), one, likesLabel(likes, votossi)}));
      if (truthy(sivotado)) entry.append(picture(pair(930 - 23, 26), pair(23, 22), t_.votedMark, t_.scaleKeep));
    }
    return entry;
  }

 private:
  // A layout value scaled by the makers' fhd.
  py::object px(long long v) {
    py::object n = py::int_(v);
    PyObject* args[] = {n.ptr()};
    return call(t_.fhd, args, 1);
  }
  py::object titleY() {
    static const py::handle twelve = py::int_(12).release(), factor = py::float_(1.8).release();
    PyObject* args[] = {twelve.ptr(), factor.ptr()};
    return call(t_.fhd, args, 2);
  }
  static py::object pair(const py::object& a, const py::object& b) {
    PyObject* t = PyTuple_Pack(2, a.ptr(), b.ptr());
    if (!t) throw py::error_already_set();
    // Two numbers make no cycle: left out of the collector's walks, as its first walk would.
    if (PyLong_CheckExact(a.ptr()) && PyLong_CheckExact(b.ptr())) PyObject_GC_UnTrack(t);
    return py::reinterpret_steal<py::object>(t);
  }
  py::object pair(long long a, long long b) {
    py::object x = px(a);
    return pair(x, px(b));
  }

  py::object textEntry(py::handle keys, std::initializer_list<py::object> values) {
    PyObject* args[6];
    size_t n = 0;
    for (const auto& v : values) args[n++] = v.ptr();
    return call(t_.entryText, args, 0, keys);
  }

  // The title as drawn: the text itself when it is short enough to be shown whole.
  static py::object shown(py::handle texto) {
    if (PyUnicode_CheckExact(texto.ptr()) && PyUnicode_GET_LENGTH(texto.ptr()) <= 69)
      return py::reinterpret_borrow<py::object>(texto);
    return py::str(kvz::shortTitle(texto.cast<std::string>()));
  }

  py::object picture(const py::object& pos, const py::object& size, const py::object& file, const py::object& flags) {
    static const py::handle keys = keywords({"pos", "size", "png", "flags"});
    PyObject* load[] = {file.ptr()};
    py::object png = call(t_.loadPixmap, load, 1);
    PyObject* args[] = {pos.ptr(), size.ptr(), png.ptr(), flags.ptr()};
    return call(t_.entryPixmap, args, 0, keys);
  }

  bool exists(const py::object& file) {
    PyObject* args[] = {file.ptr()};
    return truthy(call(t_.fileExists, args, 1));
  }

  // The date text: formateafecha's label of the parsed date, the text as it came when it does
  // not parse as the server writes dates.
  py::object dateLabel(py::handle fecha) {
    static const py::handle localtime = interned("localtime");
    bool plain = PyUnicode_Check(fecha.ptr()) && PyUnicode_IS_ASCII(fecha.ptr());
    bool own = t_.formateafecha.ptr() == g_own.formateafecha && t_.time.ptr() == g_own.time &&
               t_.strptime.ptr() == g_own.strptime;
    if (plain && own) {
      auto date = kvz::readDate(std::string_view(static_cast<const char*>(PyUnicode_DATA(fecha.ptr())),
                                                 static_cast<size_t>(PyUnicode_GET_LENGTH(fecha.ptr()))));
      if (!date) return py::reinterpret_borrow<py::object>(fecha);
      if (!clock_) clock_ = py::getattr(t_.time, localtime, py::none());
      if (clock_.is_none()) return py::none();  // no clock to read: formateafecha gives no label then
      return shortDateLabel(*date, clock_);
    }
    try {
      return t_.formateafecha(t_.strptime(fecha, "%d-%m-%Y"));
    } catch (py::error_already_set&) {
      return py::reinterpret_borrow<py::object>(fecha);  // a date not in the server's form is shown as it came
    }
  }

  // The own devLikes reads the field as `likes` already holds it; a replaced one gets the field.
  py::object likesLabel(long long likes, py::handle votossi) {
    if (t_.devLikes.ptr() == g_own.devLikes) return py::str(kvz::devLikes(static_cast<long double>(likes), ""));
    return t_.devLikes(votossi, "");
  }

  const RowTools& t_;
  py::object clock_;  // the module's time.localtime, once a date asked for it
};

py::list rowEntry(py::object texto, py::object imagen, py::object instalado, py::object tamano, py::object fecha,
                  py::object votossi, py::object /*votosno*/, py::object sivotado) {
  RowTools tools;
  return EntryBuilder(tools).build(texto, text(imagen), instalado, tamano, fecha, votossi, sivotado);
}

// ---- the screen ----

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
    if (!truthy(sibling.attr("enable").attr("value")) || !truthy(sibling.attr("ready").attr("value"))) return;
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
  py::object eTimer = var("eTimer");
  py::object temp = eTimer();
  temp.attr("callback").attr("append")(self.attr("instalarok"));
  self.attr("TimerTemp") = temp;
  py::object reload = eTimer();
  reload.attr("callback").attr("append")(self.attr("key_reload"));
  self.attr("timerReload") = reload;
  // A closed browser neither installs nor reloads: a retry still pending dies with it.
  self.attr("onClose").attr("append")(temp.attr("stop"));
  self.attr("onClose").attr("append")(reload.attr("stop"));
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

void actualizaScrolls(py::object self, py::object eninfo) {
  py::object sb = var("veltroSB");
  sb(arg("objectoself") = self, arg("nombrelista") = "listaA", arg("barra") = "barrapix", arg("altoitem") = 50,
     arg("imagen") = true);
  sb(arg("objectoself") = self, arg("nombrelista") = "barrapix3", arg("barra") = "barrapix3", arg("altoitem") = 50,
     arg("imagen") = true);
  if (truthy(eninfo)) {
    hide(self, {"barrapix_arr", "barrapix_abj"});
    show(self, {"barrapix3_arr", "barrapix3_abj"});
  } else {
    if (!truthy(self.attr("modoarchivo"))) hide(self, {"barrapix_arr", "barrapix_abj"});
    hide(self, {"barrapix3_arr", "barrapix3_abj"});
  }
}

void muevesel(py::object self) {
  py::object row = selectedRow(self);
  if (row.is_none()) return;
  std::string id = str(campo::id(row));
  if (!campo::esEntrada(row)) {
    std::string help = tr(std::string(kvz::rowHelp(id)));
    if (id == "-3") help = noOpenPli(help);
    setText(self, "key_help", help);
    hide(self, {"key_green", "img_green", "img_ok", "key_ok"});
    return;
  }
  std::string instruction = tr("Select entry and press [OK] for install.");
  if (votado(self.attr("votados"), id)) {
    show(self, {"img_red", "key_red"});
    hide(self, {"key_green", "img_green"});
  } else {
    hide(self, {"img_red"});
    show(self, {"key_green", "img_green"});
    hide(self, {"key_red"});
  }
  std::string likes = str(var("devLikes")(numberField(campo::likes(row))));
  if (!likes.empty()) likes += " " + tr("likes");
  std::string size = str(var("Humanizer")(sizeField(campo::tamano(row)), false));
  std::string downloads = str(var("FormatWithCommas")(numberField(campo::descargas(row))));
  std::string info = tr("Size of file") + ": " + size + " | " + tr("Number of Downloads") + ": " + downloads + likes +
                     "\n" + instruction;
  show(self, {"img_ok", "key_ok"});
  hide(self, {"key_yellow", "img_yellow"});
  setText(self, "key_help", info);
}

void crealistado(py::object self) {
  static const py::handle folderKind = interned("d");
  RowTools tools;
  EntryBuilder own(tools);
  py::object build = var("IniciaSelListEntryArchivo"), quita = var("quitaextension");
  std::string carpeta = str(self.attr("carpeta"));
  py::object instalados = self.attr("instalados"), votados = self.attr("votados");
  // The voted-ids text, copied once, for the first file row (not a text: nothing counts as voted).
  const bool votadosText = py::isinstance<py::str>(votados);
  std::optional<std::string> ids;
  py::object none = py::none();
  py::list entries;
  {
    CollectorPause pause;
    for (py::handle row : self.attr("listado")) {
      std::string id = str(campo::valor(row, campo::kId));
      py::object kind = campo::valor(row, campo::kTipo);
      int folder = PyObject_RichCompareBool(kind.ptr(), folderKind.ptr(), Py_EQ);
      if (folder < 0) throw py::error_already_set();
      if (folder) {
        std::string icon = carpeta == "-3" && id != "-1" ? "a-3" : "d" + id;
        py::object nombre = campo::valor(row, campo::kNombre), count = campo::valor(row, campo::kTitulo);
        if (build.ptr() == g_own.builder)
          entries.append(own.build(nombre, icon, Py_False, count, none, none, none));
        else
          entries.append(build(nombre, icon, false, count, none, none, none, none));
        continue;
      }
      std::string icon = "a" + campo::categoriaDeTipo(kind);
      py::object nombre = campo::valor(row, campo::kNombre);
      py::object bare =
          quita.ptr() == g_own.quitaextension ? py::str(kvz::quitaextension(text(nombre))) : quita(nombre);
      bool installed = instalados.contains(bare);
      if (votadosText && !ids) ids = votados.cast<std::string>();
      bool voted = ids && kvz::isVoted(*ids, id);
      py::object titulo = campo::valor(row, campo::kTitulo), tamano = campo::valor(row, campo::kTamano),
                 fecha = campo::valor(row, campo::kFecha), likes = campo::valor(row, campo::kLikes);
      if (build.ptr() == g_own.builder)
        entries.append(own.build(titulo, icon, installed ? Py_True : Py_False, tamano, fecha, likes,
                                 voted ? Py_True : Py_False));
      else
        entries.append(build(titulo, icon, installed, tamano, fecha, likes, campo::valor(row, campo::kVotosNo), voted));
    }
  }
  py::object lista = widget(self, "listaA");
  lista.attr("show")();
  lista.attr("setList")(entries);
  lista.attr("selectionEnabled")(1);
  show(self, {"img_fondo"});
  self.attr("actualizaScrolls")();
  self.attr("muevesel")();
}

void actualizadatolista(py::object self, py::object nombre, py::object id) {
  campo::Indice field;
  if (nombre.equal(py::str("si"))) field = campo::kLikes;
  else if (nombre.equal(py::str("no"))) field = campo::kVotosNo;
  else if (nombre.equal(py::str("descarga"))) field = campo::kDescargas;
  else return;
  py::str key(id);
  // Raised as a Python int: the largest count that can be held still goes up by one.
  auto raised = [&](py::handle row) { return py::int_(wholeField(campo::de(row, field))) + py::int_(1); };
  py::object valor = py::int_(-1);
  for (py::handle row : self.attr("listado")) {
    if (!py::object(campo::id(row)).equal(key)) continue;
    valor = raised(row);
    campo::de(row, field) = py::str(valor);
    break;
  }
  py::object home = var("listaini");
  if (!home.is_none()) {
    for (py::handle row : pagina::filas(home)) {
      if (!py::object(campo::id(row)).equal(key)) continue;
      campo::de(row, field) = py::str(valor > py::int_(0) ? valor : raised(row));
      break;
    }
  }
  self.attr("crealistado")();
}

void showErrorPage(py::object self) {
  std::string error = tr("URL Request error. Check internet conection.");
  py::object textoinfo = widget(self, "textoinfo");
  textoinfo.attr("show")();
  textoinfo.attr("setText")(std::string(6, '\n') + error + "\n" +
                            tr("It is also possible that the download server is down, or that we are performing maintenance tasks."));
  self.attr("actualizaScrolls")(true);
  show(self, {"listaA", "img_fondo"});
  py::list rows;
  rows.append(navigationRow("<" + tr("Retry") + ">", "retry"));
  rows.append(hostDownloadsRow());
  self.attr("listado") = rows;
  setText(self, "modo", " " + error);
  self.attr("num_archivos") = 0;
}

void searchNotice(py::object self, const std::string& term, size_t rows) {
  std::string message;
  int timeout;
  if (rows <= 1) {
    message = tr("No matches found for:") + "\n[" + term + "]";
    timeout = 12;
  } else if (rows > 60) {
    message = tr("Found more than 60 matches.\nIt shows only the first 60 results.\nUse search terms more restrictive than") +
              ":\n[" + term + "]";
    timeout = 15;
  } else {
    return;
  }
  py::object box = var("MessageBox");
  self.attr("session").attr("open")(box, message, box.attr("TYPE_INFO"), arg("timeout") = timeout);
}

void buildList(py::object self, py::object carpeta, py::object titulo, py::object forzar) {
  std::string carp = text(carpeta), tit = text(titulo);
  if (carp.empty() && tit.empty() && !truthy(forzar) && !self.attr("categoria_ini").is_none()) {
    // Opened on a start category: the home page first (it fills the caches), then the category.
    py::object start = self.attr("categoria_ini");
    self.attr("categoria_ini") = py::none();
    self.attr("buildList")();
    self.attr("lugar") = categoriesLabel();
    self.attr("buildList")(start, self.attr("categoria_ini_nombre"));
    return;
  }
  hide(self, {"img_green", "key_green", "img_ok", "key_ok", "key_yellow", "img_yellow"});
  self.attr("carpeta") = carpeta;
  widget(self, "listaA").attr("setList")(py::list());
  hide(self, {"textoinfo"});
  setText(self, "key_mode", tr(" "));
  setText(self, "key_blue", tr("veltro News"));
  self.attr("bloqueado") = false;
  setText(self, "key_help", tr(" "));

  std::string marca = searchMark();
  std::string lugar = kvz::newBreadcrumb(carp, tit, text(self.attr("lugar")), marca);
  self.attr("lugar") = lugar;
  py::object page = var("devUrlContenido")(carpeta, arg("nombretit") = lugar, arg("siforzar") = forzar);
  self.attr("modoarchivo") = true;
  if (page.is_none()) {
    showErrorPage(self);
  } else {
    py::object rows = pagina::filas(page);
    long long folders = pagina::carpetas(page).cast<long long>(), files = pagina::archivos(page).cast<long long>();
    if (lugar.find(marca) != std::string::npos) searchNotice(self, carp, py::len(rows));
    show(self, {"listaA", "img_fondo"});
    hide(self, {"textoinfo"});
    if (kvz::depth(lugar) <= 3 && !truthy(forzar)) {
      py::list saved;
      saved.append(self.attr("numcar"));
      saved.append(self.attr("numarc"));
      saved.append(self.attr("listado"));
      module().attr("anteriorlistado") = saved;
      self.attr("numcar") = pagina::carpetas(page);
      self.attr("numarc") = pagina::archivos(page);
    }
    self.attr("num_archivos") = pagina::archivos(page);
    self.attr("listado") = rows;
    std::string orden = py::str(var("valor_ordenar"));
    // The breadcrumb as the screen's formateatitulo shows it, a replaced one included.
    py::object formatea = self.attr("formateatitulo");
    std::string line = kvz::titleLine({carp.empty() || carp == "1", folders, files, orden, lugar}, tr,
                                        [&](std::string_view l) { return text(formatea(py::str(l.data(), l.size()))); });
    setText(self, "modo", line);
    self.attr("titulo") = line;
  }
  self.attr("crealistado")();
}

void exitScreen(py::object self) {
  if (truthy(self.attr("instalando"))) {
    self.attr("desins")();
    return;
  }
  py::object wlog = var("wlog");
  if (morvaupdates() == "0") {
    wlog("Iniciado log. Chequeo de updates desactivado.");
  } else {
    try {
      py::object timer = var("eTimer")();
      module().attr("TimerMirar") = timer;
      timer.attr("callback").attr("append")(var("revisasiupdates"));
      timer.attr("startLongTimer")(43200);
      wlog("iniciado log. proximo chequeo en 12 horas (43200 secs.)");
    } catch (py::error_already_set&) {
      // no timer could be made: the next check waits for the next session; the screen still closes
    }
  }
  for (const char* n : {"listaini", "listacarpetas", "anteriorlistado"}) module().attr(n) = py::none();
  self.attr("close")(true);
}

}  // namespace

bool votado(py::handle votados, py::handle id) {
  if (!py::isinstance<py::str>(votados)) return false;
  return kvz::isVoted(votados.cast<std::string>(), str(id));
}

bool votado(py::handle votados, const std::string& id) {
  return py::isinstance<py::str>(votados) && kvz::isVoted(votados.cast<std::string>(), id);
}

void defineBrowserList(py::module_& m) {
  py::object cls = defineClass("IniciaSelListArchivo", py::make_tuple(m.attr("MenuList")));
  defInit(cls, &listInit, arg("list"), arg("enableWrapAround") = true);
  m.attr("IniciaSelListArchivo") = cls;
  m.def("IniciaSelListEntryArchivo", &rowEntry, arg("texto"), arg("imagen") = "Otros", arg("instalado") = false,
        arg("tamano") = py::none(), arg("fecha") = py::none(), arg("votossi") = py::none(),
        arg("votosno") = py::none(), arg("sivotado") = py::none());
  auto keep = [&](const char* name) { return py::object(m.attr(name)).release().ptr(); };
  py::object time = m.attr("time");
  g_own = {keep("IniciaSelListEntryArchivo"), keep("quitaextension"), keep("formateafecha"), keep("devLikes"),
           py::object(time).release().ptr(), py::object(time.attr("strptime")).release().ptr()};
}

void defineBrowserScreen(py::module_& m) {
  std::string title = tr("veltro Downloads");
  py::object cls = defineScreenClass("descargasKVZ", py::make_tuple(m.attr("Screen")), skins::kBrowserHD,
                                     skins::kBrowserSD, &title);
  defineBrowserKeys(cls);
  defineInstall(cls);
  defInit(cls, &screenInit, arg("session"), arg("categoria") = py::none(), arg("nombrecategoria") = "",
            arg("instance") = py::none(), arg("args") = 0);
  defMethod(cls, "pontitulo", &pontitulo);
  defMethod(cls, "actualizaScrolls", &actualizaScrolls, arg("eninfo") = false);
  defMethod(cls, "muevesel", &muevesel);
  defMethod(cls, "formateatitulo", [](py::object, py::object texto) { return kvz::formateatitulo(text(texto)); },
            arg("texto"));
  defMethod(cls, "actualizadatolista", &actualizadatolista, arg("nombre"), arg("id"));
  defMethod(cls, "buildList", &buildList, arg("carpeta") = "", arg("titulo") = "", arg("forzar") = false);
  defMethod(cls, "crealistado", &crealistado);
  // Outside callers find these two; nothing in the module gives them any work.
  defMethod(cls, "muestrasat", [](py::object) {});
  defMethod(cls, "dessat", [](py::object) {});
  defMethod(cls, "exit", &exitScreen);
  m.attr("descargasKVZ") = cls;
}

void defineBrowserMain(py::module_& m) {
  m.def("main", [](py::object session, py::kwargs) { session.attr("open")(var("descargasKVZ")); }, arg("session"));
}

}  // namespace kvzpy
