// Installation of the selected entry by the browser screen: the picon target, the step machine
// driven by the step timer, the console callbacks and the return from the log view.
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "fileio.hpp"
#include "../core/install.hpp"
#include "../core/server.hpp"
#include "../core/stamp.hpp"
#include "../core/text.hpp"
#include "common.hpp"
#include "screens.hpp"

namespace kvzpy {
namespace {

using py::arg;

const std::string kLongRule(55, '*'), kShortRule(34, '*');
const char* const kTimeoutLine = "\n*************** TIMEOUT!!! *****************\n";

std::string progressMark() { return tr("Installing..."); }
std::string doneMark() { return "[" + tr("COMPLETED") + "]"; }
std::string waitMark() { return "...\n   " + tr("Wait"); }

int shell(const std::string& line) {
  py::gil_scoped_release unlocked;
  return kvz::runShell(line);
}
std::string pipeline(const std::string& orden) { return text(var("cargaosinfo")(orden, true)); }
bool fileExists(const std::string& path) { return truthy(var("fileExists")(path)); }
long long now() { return py::int_(var("time").attr("time")()).cast<long long>(); }

py::object view(py::handle self) { return widget(self, "textoinfo"); }
std::string viewText(py::handle self) { return text(view(self).attr("getText")()); }
void showText(py::handle self, const std::string& t) { view(self).attr("setText")(t); }
void toLastPage(py::handle self) { view(self).attr("lastPage")(); }
std::string attrText(py::handle self, const char* name) { return text(self.attr(name)); }
int paso(py::handle self) { return self.attr("paso").cast<int>(); }

void rearm(py::handle self) { self.attr("TimerTemp").attr("start")(self.attr("tiempotimer"), true); }
void scrolls(py::handle self) { self.attr("actualizaScrolls")(true); }

// The selected row and what the step machine derives from it, recomputed on every tick.
struct Fila {
  py::object numero, row, id;
  std::string archivoipk, catego;
  bool seguro = false;
  kvz::Orden orden;
};

py::object selectedRow(py::handle self, py::object* index = nullptr) {
  py::object i = widget(self, "listaA").attr("getSelectionIndex")();
  if (index) *index = i;
  return self.attr("listado")[i];
}

Fila fila(py::handle self) {
  Fila f;
  f.row = selectedRow(self, &f.numero);
  f.archivoipk = text(f.row[py::int_(0)]);
  f.catego = text(py::object(f.row[py::int_(1)])[py::slice(1, PY_SSIZE_T_MAX, 1)]);
  f.id = f.row[py::int_(2)];
  f.seguro = kvz::nombreSeguro(f.archivoipk);
  f.orden = kvz::ordenes(text(var("URLXML")), f.archivoipk, f.catego, attrText(self, "picon"));
  return f;
}

std::string quita(const std::string& name) { return kvz::quitaextension(name); }
std::string humanize(py::handle size) { return py::str(var("Humanizer")(sizeField(size), false)); }
std::string boxTitle() { return tr("veltro") + " " + tr("Installation"); }

// Only a name that stays one file directly in /tmp/ is ever deleted.
void removeDownload(const Fila& f) {
  if (f.seguro) shell("rm -f " + kvz::shellQuote(f.orden.local));
}

void appendLog(const std::string& chunk) {
  std::ofstream log(kvz::kInstallLog, std::ios::app | std::ios::binary);
  if (log) log << chunk;  // a log that cannot be written is skipped
}

// Failure of the download (or of the file gone before the install): the block in the log, the
// error box, the keys unlocked; the machine stops.
void downloadFailure(py::handle self, const Fila& f, const std::string& shown) {
  self.attr("bloqueado") = false;
  std::string pinfo = attrText(self, "pinfo") + "\n\n" + kShortRule + "\n" + tr("Error downloading") + "!!! " + shown +
                      "\n" + kShortRule + "\n" + tr("Press [OK] or [EXIT] key to back.");
  self.attr("pinfo") = pinfo;
  showText(self, pinfo);
  setText(self, "key_help", tr(" "));
  scrolls(self);
  py::object box = var("MessageBox");
  py::object dialog = self.attr("session").attr("open")(box, tr("Error downloading") + "!!!\n " + quita(f.archivoipk),
                                                        box.attr("TYPE_ERROR"));
  dialog.attr("setTitle")(boxTitle());
  removeDownload(f);
}

void startCommand(py::handle self) {
  self.attr("pinfo_cmd") = "*";
  self.attr("t1") = now();
  self.attr("terminado") = false;
  self.attr("restoconsola") = py::bytes("");
}

bool started(py::handle self, const std::string& line) {
  py::object rc = self.attr("container").attr("execute")(line);
  return rc.is_none() || rc.cast<long long>() == 0;
}

void step1(py::handle self, const Fila& f) {
  self.attr("paso") = 2;
  py::object size = f.row[py::int_(4)];
  std::string pinfo = "\n\n" + tr("Downloading") + " [" + quita(f.archivoipk) + "] - " + humanize(size) + " ...";
  self.attr("pinfo") = pinfo;
  showText(self, pinfo);
  scrolls(self);
  rearm(self);
}

void step2(py::handle self, const Fila& f) {
  if (!f.seguro) {  // no command runs for a name that is not one plain file name
    self.attr("paso") = 21;
    downloadFailure(self, f, f.archivoipk);
    return;
  }
  startCommand(self);
  removeDownload(f);
  self.attr("paso") = 20;
  // A download that cannot start fails at once rather than after the time-out.
  if (!started(self, f.orden.descarga)) self.attr("runFinished")(-1);
  rearm(self);
}

void step20(py::handle self, const Fila& f) {
  bool late = kvz::vencido(self.attr("t1").cast<long long>(), kvz::kDownloadTimeout, now());
  py::object size = f.row[py::int_(4)];
  if (truthy(self.attr("terminado")) || late) {
    if (late) {
      showText(self, viewText(self) + kTimeoutLine);
      self.attr("runFinished")(-1);
    } else {
      std::string s = humanize(size);
      showText(self, attrText(self, "pinfo") + "\n   -> " + s + " " + tr("of") + " " + s + " (100%)");
    }
    self.attr("paso") = 21;
  } else if (f.seguro && fileExists(f.orden.local)) {
    try {
      std::error_code ec;
      auto bytes = std::filesystem::file_size(f.orden.local, ec);
      double total = py::float_(sizeField(size)).cast<double>();
      if (!ec && total != 0) {
        long long percent = static_cast<long long>(static_cast<double>(bytes) * 100 / total);
        showText(self, attrText(self, "pinfo") + "\n   -> " + humanize(py::int_(bytes)) + " " + tr("of") + " " +
                           humanize(size) + " (" + std::to_string(percent) + "%)");
      }
    } catch (py::error_already_set&) {
    }  // no progress line this tick
  }
  rearm(self);
}

void step21(py::handle self, const Fila& f) {
  if (f.seguro && fileExists(f.orden.local)) {
    pipeline("chmod 755 " + kvz::shellQuote(f.orden.local));
    var("anadedescarga")(self.attr("carpeta"), f.id);
    self.attr("paso") = 3;
    rearm(self);
  } else {
    downloadFailure(self, f, f.archivoipk);
  }
}

void step3(py::handle self) {
  std::string pinfo = attrText(self, "pinfo") + doneMark() + "\n\n" + progressMark() + ">>>\n" + kLongRule + "\n";
  self.attr("pinfo") = pinfo;
  showText(self, pinfo);
  scrolls(self);
  self.attr("paso") = 4;
  rearm(self);
}

void step4(py::handle self, const Fila& f) {
  if (!(f.seguro && fileExists(f.orden.local))) {
    downloadFailure(self, f, quita(f.archivoipk));
    return;
  }
  showText(self, attrText(self, "pinfo"));
  startCommand(self);
  self.attr("paso") = 41;
  if (f.catego == "9") shell("rm -f " + kvz::shellQuote(kvz::kSpinnerFolder) + "wait*");
  {
    std::ofstream log(kvz::kInstallLog, std::ios::trunc | std::ios::binary);
    if (log) log << f.orden.lineaLog;
  }
  if (fileExists(f.orden.rutapost)) shell("rm -f " + kvz::shellQuote(f.orden.rutapost));
  if (!started(self, f.orden.instalar)) self.attr("runFinished")(-1);
  rearm(self);
}

void step41(py::handle self) {
  bool late = kvz::vencido(self.attr("t1").cast<long long>(), kvz::kInstallTimeout, now());
  if (truthy(self.attr("terminado")) || late) {
    if (late) {
      showText(self, viewText(self) + kTimeoutLine);
      self.attr("runFinished")(-1);
    }
    self.attr("paso") = 42;
  }
  rearm(self);
}

void step42(py::handle self) {
  std::string tail = kvz::ultimos(attrText(self, "pinfo_cmd"), kvz::kTailLimit);
  std::string pinfo = kvz::cierraMarcas(viewText(self), progressMark(), doneMark(), waitMark()) + tail + "\n" +
                      kLongRule + "\n\n" + tr("Finish...");
  self.attr("pinfo") = pinfo;
  showText(self, pinfo);
  toLastPage(self);
  self.attr("paso") = 5;
  rearm(self);
  scrolls(self);
}

void recordInstalled(py::handle self, const std::string& name) {
  py::object instalados = self.attr("instalados");
  py::str entry(name);
  if (instalados.contains(entry)) return;
  instalados.attr("append")(entry);
  std::string content;
  for (py::handle n : instalados) content += text(n) + "\n";
  fileio::replaceFile(kvz::kInstalledList, content);  // a failed rewrite keeps the old list
}

void step5(py::handle self, const Fila& f) {
  self.attr("paso") = 0;
  std::string post;
  if (fileExists(f.orden.rutapost)) {
    std::string script = kvz::shellQuote(f.orden.rutapost);
    shell("chmod 755 " + script);
    post = "\n" + pipeline("sh " + script) + "\n";
    shell("rm -f " + script);
  }
  if (f.seguro) pipeline(f.orden.borrar);
  std::string pinfo = attrText(self, "pinfo") + doneMark() + post + "\n" + tr("Finished") + " :: " +
                      tr("Press [OK] or [EXIT] key to back, [YELLOW] key for restart GUI now.");
  self.attr("pinfo") = pinfo;
  recordInstalled(self, quita(text(selectedRow(self)[py::int_(0)])));
  self.attr("actualizadatolista")("descarga", f.id);
  scrolls(self);
  widget(self, "listaA").attr("moveToIndex")(f.numero);
  hide(self, {"listaA", "img_fondo", "key_green", "img_red", "key_red", "img_ok", "key_ok"});
  show(self, {"key_yellow", "img_yellow", "textoinfo"});
  bool reloaded = true;
  try {
    var("plugins").attr("readPluginList")(var("resolveFilename")(var("SCOPE_PLUGINS")));
  } catch (py::error_already_set&) {
    reloaded = false;
  }
  kvz::Resultado result = kvz::resultado(viewText(self), reloaded, tr);
  showText(self, pinfo);
  toLastPage(self);
  setText(self, "key_help", result.ayuda);
  py::object box = var("MessageBox");
  py::object dialog = self.attr("session").attr("open")(box, result.caja, box.attr("TYPE_INFO"),
                                                        arg("timeout") = result.timeout);
  dialog.attr("setTitle")(boxTitle());
  self.attr("bloqueado") = false;
  scrolls(self);
  removeDownload(f);
}

void runStep(py::handle self) {
  self.attr("TimerTemp").attr("stop")();
  setText(self, "key_help", tr("Please wait..."));
  Fila f = fila(self);
  std::string title = py::str(f.row[py::int_(3)]);
  setText(self, "modo", kvz::replaceAll(tr("Installing..."), "...", "") + " " + title + " | " +
                            text(self.attr("formateatitulo")(self.attr("lugar"))));
  scrolls(self);
  switch (paso(self)) {
    case 1: step1(self, f); break;
    case 2: step2(self, f); break;
    case 20: step20(self, f); break;
    case 21: step21(self, f); break;
    case 3: step3(self); break;
    case 4: step4(self, f); break;
    case 41: step41(self); break;
    case 42: step42(self); break;
    case 5: step5(self, f); break;
    default: break;  // not a step: the timer stays stopped
  }
}

// A fault inside a tick abandons the installation with the keys unlocked and says why.
void abandon(py::handle self, const std::string& why) {
  try {
    self.attr("TimerTemp").attr("stop")();
  } catch (py::error_already_set&) {
  }
  self.attr("bloqueado") = false;
  self.attr("paso") = 0;
  try {
    view(self).attr("show")();
    showText(self, viewText(self) + "\n\n" + kShortRule + "\n" + tr("Installation error") + ": " + why + "\n" +
                       kShortRule + "\n" + tr("Press [OK] or [EXIT] key to back."));
    toLastPage(self);
    setText(self, "key_help", tr(" "));
  } catch (py::error_already_set&) {
  } catch (std::exception&) {
  }
}

void instalarok(py::object self) {
  try {
    runStep(self);
  } catch (py::error_already_set& e) {
    std::string why = e.what();
    abandon(self, why);
  } catch (std::exception& e) {
    abandon(self, e.what());
  }
}

// ---- console output ----

void handleChunk(py::handle self, const std::string& chunk) {
  if (chunk.empty()) return;  // all of it waits for the rest of a character
  int step = paso(self);
  if (step == 2 || step == 20) {
    self.attr("pinfo_cmd") = attrText(self, "pinfo_cmd") + kvz::indenta(chunk);
    return;
  }
  std::string viewed = viewText(self);
  std::string masked = kvz::enmascara(chunk);
  appendLog(masked);
  std::string held = attrText(self, "pinfo_cmd");
  if (kvz::countCodePoints(viewed) > kvz::kViewLimit) {
    std::string turned = kvz::giraEspera(viewed, waitMark());
    showText(self, held.empty() ? turned + waitMark() + "...\n" : turned);
    toLastPage(self);
    self.attr("pinfo_cmd") = held + kvz::indenta(masked);
  } else {
    if (held == "*") {
      self.attr("pinfo_cmd") = "";
      viewed += "   ";
    }
    showText(self, kvz::giraProgreso(viewed, progressMark()) + kvz::indenta(masked));
    toLastPage(self);
  }
}

std::string pendingBytes(py::handle self) {
  py::object rest = py::getattr(self, "restoconsola", py::bytes(""));
  return py::isinstance<py::bytes>(rest) ? rest.cast<std::string>() : std::string();
}

void dataAvail(py::object self, py::object data) {
  std::string raw = py::isinstance<py::bytes>(data) ? data.cast<std::string>() : text(data);
  std::string pending = pendingBytes(self);
  std::string chunk = kvz::decodeUtf8(pending, raw);
  self.attr("restoconsola") = py::bytes(pending);
  handleChunk(self, chunk);
}

void runFinished(py::object self, py::object retval) {
  long long rc = retval.cast<long long>();
  if (rc != -1) {  // the real end: a character left incomplete is shown as bad
    std::string pending = pendingBytes(self);
    if (!pending.empty()) {
      self.attr("restoconsola") = py::bytes("");
      handleChunk(self, kvz::decodeUtf8(pending, "", true));
    }
  }
  if (rc != 0) {
    int step = paso(self);
    if (step == 2 || step == 20) {
      try {
        std::string name = text(selectedRow(self)[py::int_(0)]);
        if (kvz::nombreSeguro(name)) shell("rm -f " + kvz::shellQuote("/tmp/" + name));
      } catch (py::error_already_set&) {
      } catch (std::exception&) {
      }
      self.attr("pinfo") = attrText(self, "pinfo") + "\n" + attrText(self, "pinfo_cmd");
      self.attr("paso") = 21;
    } else {
      self.attr("pinfo_cmd") = attrText(self, "pinfo_cmd") + "\n" + tr("Process finished with some ERRORS");
    }
  } else {
    self.attr("pinfo_cmd") = attrText(self, "pinfo_cmd") + "\n" + tr("Process finished");
  }
  self.attr("terminado") = true;
}

void desins(py::object self) {
  if (truthy(self.attr("bloqueado"))) return;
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
  view(self).attr("show")();
  showText(self, "\n\n" + tr("Wait..."));
  scrolls(self);
  hide(self, {"listaA", "img_fondo", "key_green", "img_green", "key_blue", "key_options"});
  if (piconEntry) show(self, {"key_yellow", "img_yellow"});
  hide(self, {"img_ok", "key_ok"});
  rearm(self);
  self.attr("paso") = 1;
  self.attr("pinfo") = "";
}

bool idle(py::handle self) { return truthy(self.attr("modoarchivo")) && !truthy(self.attr("bloqueado")); }

void offerPiconTarget(py::handle self) {
  py::list choices;
  std::vector<std::string> listed;
  auto add = [&](const std::string& folder) {
    choices.append(py::make_tuple(folder, folder));
    listed.push_back(folder);
  };
  auto contained = [&](const std::string& value) {
    for (const auto& l : listed)
      if (l.find(value) != std::string::npos) return true;
    return false;
  };
  py::object found = var("findPicon")();
  std::string foundText = found.is_none() ? std::string() : text(found);
  if (!foundText.empty()) add(foundText);
  for (std::string folder : {text(var("eEnv").attr("resolve")("${datadir}/enigma2/picon/")),
                             std::string("/media/cf/picon/"), std::string("/media/usb/picon/")})
    if (folder != foundText) add(folder);
  std::string configured = py::str(var("config").attr("misc").attr("picon_path").attr("value"));
  if (!contained(configured)) add(configured);
  try {
    py::object last = py::module_::import("Components.Renderer.Picon").attr("lastPiconPath");
    if (!last.is_none() && truthy(last)) {
      std::string lastText = py::str(last);
      if (!contained(lastText)) add(lastText);
    }
  } catch (py::error_already_set&) {
  }
  add(kvz::kPiconStaging);
  py::object choiceBox = py::module_::import("Screens.ChoiceBox").attr("ChoiceBox");
  self.attr("session").attr("openWithCallback")(self.attr("callbackInstallPicon"), choiceBox,
                                                tr("Select picon path to install"), choices);
}

void callbackInstall(py::object self, py::object respuesta) {
  if (!truthy(respuesta) || !idle(self)) return;
  py::object kind = selectedRow(self)[py::int_(1)];
  if (py::str(kind[py::slice(1, PY_SSIZE_T_MAX, 1)]).cast<std::string>() == "15") {
    offerPiconTarget(self);
    return;
  }
  startLogView(self, false);
}

void callbackInstallPicon(py::object self, py::object respuesta) {
  if (!truthy(respuesta)) return;
  self.attr("picon") = respuesta[py::int_(1)];
  std::string picon = attrText(self, "picon");
  if (!idle(self) || picon.empty()) return;
  if (picon == kvz::kPiconStaging) {
    shell("rm -f /tmp/picon/*");
    shell("mkdir /tmp/picon");
  } else if (!truthy(py::module_::import("Tools.Directories").attr("pathExists")(picon))) {
    shell("mkdir " + kvz::shellQuote(picon));
  }
  startLogView(self, true);
}

}  // namespace

void defineInstall(py::object cls) {
  defMethod(cls, "callbackInstall", &callbackInstall, arg("respuesta"));
  defMethod(cls, "callbackInstallPicon", &callbackInstallPicon, arg("respuesta"));
  defSelfMethod(cls, "instalarok", &instalarok);
  defMethod(cls, "dataAvail", &dataAvail, arg("str"));
  defMethod(cls, "runFinished", &runFinished, arg("retval"));
  defMethod(cls, "desins", &desins);
}

}  // namespace kvzpy
