// Installation of the selected entry by the browser screen: the picon target, the ticks of the
// step timer, the console callbacks and the return from the log view. The steps decide in the
// core; here their questions and commands meet the screen, its attributes and the receiver.
#include "install.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "fileio.hpp"
#include "../core/files.hpp"
#include "../core/install.hpp"
#include "frame.hpp"
#include "rows.hpp"
#include "screens.hpp"

namespace kvzpy {
namespace {

using py::arg;

std::string attrText(py::handle self, const char* name) { return text(self.attr(name)); }
py::object logView(py::handle self) { return widget(self, "textoinfo"); }
std::string logText(py::handle self) { return text(logView(self).attr("getText")()); }
void rearm(py::handle self) { self.attr("TimerTemp").attr("start")(self.attr("tiempotimer"), true); }

// ---- the attributes the steps and the console callbacks hand over ----

kvz::State readState(py::handle self) {
  kvz::State e;
  e.paso = static_cast<kvz::Step>(self.attr("paso").cast<int>());
  e.pinfo = attrText(self, "pinfo");
  e.pinfoCmd = attrText(self, "pinfo_cmd");
  e.terminado = isTrue(self.attr("terminado"));
  e.t1 = self.attr("t1").cast<long long>();
  // The start on the monotonic clock, set with t1.
  py::object desde = py::getattr(self, "t1mono", py::none());
  if (!desde.is_none()) e.since = desde.cast<long long>();
  e.bloqueado = isTrue(self.attr("bloqueado"));
  // Set only once a command has started.
  py::object rest = py::getattr(self, "restoconsola", py::bytes(""));
  if (py::isinstance<py::bytes>(rest)) e.pending = rest.cast<std::string>();
  return e;
}

// Only what the call changed is written back.
void writeState(py::handle self, const kvz::State& before, const kvz::State& e) {
  if (e.paso != before.paso) self.attr("paso") = static_cast<int>(e.paso);
  if (e.pinfo != before.pinfo) self.attr("pinfo") = e.pinfo;
  if (e.pinfoCmd != before.pinfoCmd) self.attr("pinfo_cmd") = e.pinfoCmd;
  if (e.terminado != before.terminado) self.attr("terminado") = e.terminado;
  if (e.t1 != before.t1) self.attr("t1") = e.t1;
  if (e.since != before.since && e.since) self.attr("t1mono") = *e.since;
  if (e.bloqueado != before.bloqueado) self.attr("bloqueado") = e.bloqueado;
  if (e.pending != before.pending) self.attr("restoconsola") = py::bytes(e.pending);
}

// ---- the step machine's questions and commands, on the browser screen ----

class ScreenIo final : public kvz::InstallIo {
 public:
  explicit ScreenIo(py::handle self) : self_(self) {}

  // The selected row's index and id, for the steps that report or count the entry.
  py::object numero = py::none(), id = py::none();

  std::string tr(const std::string& t) override { return translated(t); }
  std::string humanize(std::uint64_t bytes) override { return str(var("Humanizer")(py::int_(bytes), false)); }
  long long now() override { return nowSeconds(); }
  // The module's time.monotonic(), so that the time-outs follow the clock the module is given.
  long long monotonic() override { return py::int_(var("time").attr("monotonic")()).cast<long long>(); }
  bool exists(const std::string& path) override { return fileExists(path); }
  std::optional<std::uint64_t> fileSize(const std::string& path) override {
    std::error_code ec;
    auto bytes = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    return bytes;
  }

  void shell(const std::string& line) override { runShell(line); }
  std::string pipeline(const std::string& line) override { return text(var("cargaosinfo")(line, true)); }
  bool start(const std::string& line) override {
    py::object rc = self_.attr("container").attr("execute")(line);
    return rc.is_none() || rc.cast<long long>() == 0;
  }
  void writeLog(const std::string& t, bool append) override {
    fileio::writeLog(kvz::kInstallLog, t, append);  // a log that cannot be written is skipped
  }

  std::string view() override { return logText(self_); }
  void show(const std::string& t) override { logView(self_).attr("setText")(t); }
  void lastPage() override { logView(self_).attr("lastPage")(); }
  void scrolls() override { self_.attr("actualizaScrolls")(true); }
  void help(const std::string& t) override { setText(self_, "key_help", t); }
  void title(const std::string& t) override { setText(self_, "modo", t); }
  void rearm() override { kvzpy::rearm(self_); }
  void errorBox(const std::string& t, const std::string& title) override { openBox(self_, t, "TYPE_ERROR", 0, &title); }
  void infoBox(const std::string& t, const std::string& title, int timeout) override {
    openBox(self_, t, "TYPE_INFO", timeout, &title);
  }

  std::optional<std::string> selectedFile() override {
    py::object row = selectedRow(self_);
    if (row.is_none()) return std::nullopt;
    py::object name = field::name(row);
    if (!py::isinstance<py::str>(name)) return std::nullopt;
    return name.cast<std::string>();
  }
  void reportDownload() override { var("anadedescarga")(self_.attr("carpeta"), id); }
  void recordInstalled(const std::string& name) override {
    py::object instalados = self_.attr("instalados");
    py::str entry(name);
    if (instalados.contains(entry)) return;
    instalados.attr("append")(entry);
    std::string content;
    for (py::handle n : instalados) content += text(n) + "\n";
    // Whatever the file holds stays, also what this screen could not read; a failure keeps it.
    kvz::appendToList(kvz::kInstalledList, kvz::List::kInstalled, name, content);
  }
  void countDownload() override { self_.attr("actualizadatolista")("descarga", id); }
  void reselect() override { widget(self_, "listaA").attr("moveToIndex")(numero); }
  void showFinished() override {
    hide(self_, {"listaA", "img_fondo", "key_green", "img_red", "key_red", "img_ok", "key_ok"});
    kvzpy::show(self_, {"key_yellow", "img_yellow", "textoinfo"});
  }
  bool reloadPlugins() override {
    try {
      var("plugins").attr("readPluginList")(var("resolveFilename")(var("SCOPE_PLUGINS")));
      return true;
    } catch (py::error_already_set&) {
      return false;  // however the host's reload fails, the result only says so
    }
  }

 private:
  py::handle self_;
};

// ---- the ticks ----

// The selected entry as a tick sees it; nothing when the selection holds no row.
std::optional<kvz::Entry> selectedEntry(py::handle self, ScreenIo& io) {
  py::object row = selectedRow(self);
  if (row.is_none()) return std::nullopt;
  io.numero = widget(self, "listaA").attr("getSelectionIndex")();
  io.id = field::id(row);
  kvz::Entry en;
  en.url = text(var("URLXML"));
  en.archivoipk = text(field::name(row));
  en.catego = field::category(row);
  en.titulo = str(field::title(row));
  en.lugar = text(self.attr("formateatitulo")(self.attr("lugar")));
  en.picon = attrText(self, "picon");
  py::object size = sizeField(field::size(row));
  en.tamano = py::float_(size).cast<double>();
  en.sizeText = str(var("Humanizer")(size, false));
  return en;
}

// A fault inside a tick abandons the installation with the keys unlocked and says why.
void abandon(py::handle self, const std::string& why) {
  try {
    self.attr("TimerTemp").attr("stop")();
  } catch (std::exception&) {
    // the timer may be what failed; the keys are unlocked all the same
  }
  self.attr("bloqueado") = false;
  self.attr("paso") = static_cast<int>(kvz::Step::Idle);
  try {
    logView(self).attr("show")();
    logView(self).attr("setText")(logText(self) + kvz::errorNotice(why, translated));
    logView(self).attr("lastPage")();
    setText(self, "key_help", tr(" "));
  } catch (std::exception&) {
    // a log view that fails as well cannot say why; the installation is over all the same
  }
}

void instalarok(py::object self) {
  try {
    self.attr("TimerTemp").attr("stop")();
    ScreenIo io(self);
    std::optional<kvz::Entry> entry = selectedEntry(self, io);
    if (!entry) {
      abandon(self, "no entry selected");
      return;
    }
    kvz::State e = readState(self), before = e;
    kvz::instalarok(e, *entry, io);
    writeState(self, before, e);
  } catch (std::exception& fault) {
    abandon(self, fault.what());
  }
}

// ---- console output ----

void dataAvail(py::object self, py::object data) {
  std::string raw = py::isinstance<py::bytes>(data) ? data.cast<std::string>() : text(data);
  ScreenIo io(self);
  kvz::State e = readState(self), before = e;
  kvz::dataAvail(e, raw, io);
  writeState(self, before, e);
}

void runFinished(py::object self, py::object retval) {
  long long rc = retval.cast<long long>();
  ScreenIo io(self);
  kvz::State e = readState(self), before = e;
  kvz::runFinished(e, rc, io);
  writeState(self, before, e);
}

void desins(py::object self) {
  if (isTrue(self.attr("bloqueado"))) return;
  self.attr("instalando") = false;
  show(self, {"listaA"});
  hide(self, {"textoinfo"});
  show(self, {"img_fondo", "key_blue", "key_options"});
  widget(self, "modo").attr("setText")(self.attr("titulo"));
  self.attr("actualizaScrolls")();
  self.attr("muevesel")();
}

// ---- start ----

void startLogView(py::handle self, bool piconEntry) {
  self.attr("instalando") = true;
  self.attr("bloqueado") = true;
  logView(self).attr("show")();
  logView(self).attr("setText")("\n\n" + tr("Wait..."));
  self.attr("actualizaScrolls")(true);
  hide(self, {"listaA", "img_fondo", "key_green", "img_green", "key_blue", "key_options"});
  if (piconEntry) show(self, {"key_yellow", "img_yellow"});
  hide(self, {"img_ok", "key_ok"});
  rearm(self);
  self.attr("paso") = static_cast<int>(kvz::Step::AnnounceDownload);
  self.attr("pinfo") = "";
}

bool idle(py::handle self) { return isTrue(self.attr("modoarchivo")) && !isTrue(self.attr("bloqueado")); }

// The picon renderer's last folder, on hosts whose renderer keeps one.
std::optional<std::string> lastPiconFolder() {
  try {
    py::object last = py::module_::import("Components.Renderer.Picon").attr("lastPiconPath");
    if (last.is_none() || !isTrue(last)) return std::nullopt;
    return str(last);
  } catch (py::error_already_set&) {
    return std::nullopt;  // no such renderer or name here: that folder is simply not offered
  }
}

void offerPiconTarget(py::handle self) {
  py::object found = var("findPicon")();
  std::string datadir = text(var("eEnv").attr("resolve")("${datadir}/enigma2/picon/"));
  std::string configured = str(var("config").attr("misc").attr("picon_path").attr("value"));
  py::list choices;
  for (const auto& folder :
       kvz::piconFolders(found.is_none() ? std::string() : text(found), datadir, configured, lastPiconFolder()))
    choices.append(py::make_tuple(folder, folder));
  py::object choiceBox = py::module_::import("Screens.ChoiceBox").attr("ChoiceBox");
  self.attr("session").attr("openWithCallback")(self.attr("callbackInstallPicon"), choiceBox,
                                                tr("Select picon path to install"), choices);
}

void callbackInstall(py::object self, py::object respuesta) {
  if (!isTrue(respuesta) || !idle(self)) return;
  py::object row = selectedRow(self);
  if (row.is_none()) return;
  if (field::category(row) == kvz::kPiconCategory) {
    offerPiconTarget(self);
    return;
  }
  startLogView(self, false);
}

void callbackInstallPicon(py::object self, py::object respuesta) {
  if (!isTrue(respuesta)) return;
  self.attr("picon") = respuesta[py::int_(1)];
  std::string picon = attrText(self, "picon");
  if (!idle(self) || picon.empty()) return;
  auto pathExists = [](const std::string& path) {
    return isTrue(py::module_::import("Tools.Directories").attr("pathExists")(path));
  };
  for (const auto& line : kvz::piconFolderCommands(picon, pathExists)) runShell(line);
  startLogView(self, true);
}

// ---- after the browser has closed ----

// A command given up on may still print and end once the browser has closed: its output is
// installation output for the log alone, decoded across chunks as the screen does it.
void logLateOutput(std::string& pending, std::string_view chunk, bool final) {
  std::string decoded = kvz::decodeUtf8(pending, chunk, final);
  if (!decoded.empty()) fileio::writeLog(kvz::kInstallLog, kvz::maskScript(decoded), true);
}

void handOverConsole(py::handle screen) {
  py::object container = py::getattr(screen, "container", py::none());
  if (container.is_none()) return;
  auto pending = std::make_shared<std::string>();
  py::object rest = py::getattr(screen, "restoconsola", py::bytes(""));
  if (py::isinstance<py::bytes>(rest)) *pending = rest.cast<std::string>();
  if (dropCallbacksOf(container.attr("dataAvail"), screen))
    container.attr("dataAvail").attr("append")(py::cpp_function([pending](py::object data) {
      logLateOutput(*pending, py::isinstance<py::bytes>(data) ? data.cast<std::string>() : text(data), false);
    }));
  if (dropCallbacksOf(container.attr("appClosed"), screen))
    container.attr("appClosed").attr("append")(
        py::cpp_function([pending](py::object /*retval*/) { logLateOutput(*pending, "", true); }));
}

}  // namespace

void handOverConsoleOnClose(py::handle self) {
  whenClosed(self, [](py::handle screen) { handOverConsole(screen); });
}

void defineInstall(py::handle cls) {
  defMethod(cls, "callbackInstall", &callbackInstall, arg("respuesta"));
  defMethod(cls, "callbackInstallPicon", &callbackInstallPicon, arg("respuesta"));
  defMethod(cls, "instalarok", &instalarok);
  defMethod(cls, "dataAvail", &dataAvail, arg("str"));
  defMethod(cls, "runFinished", &runFinished, arg("retval"));
  defMethod(cls, "desins", &desins);
}

}  // namespace kvzpy
