// Module functions of the server client: catalogue pages with their caches, the update list,
// statistics and votes, the box model, the skin list, the picon folder and the pipeline runner.
// Rows and pages are plain Python lists, shared (never copied) between the caches and callers.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "fileio.hpp"
#include "../core/browser.hpp"
#include "../core/files.hpp"
#include "../core/server.hpp"
#include "../core/text.hpp"
#include "common.hpp"
#include "rows.hpp"

namespace kvzpy {
namespace {

constexpr const char* kStampFile = "/etc/updates.txt";
constexpr const char* kLastUpdatesFile = "/etc/lastupdates.txt";
constexpr const char* kUrlLog = "/tmp/url.log";
constexpr const char* kImageInfo = "/usr/bin/Veltro.info";

std::string modelCode() { return str(var("devcodmodelo")()[py::int_(0)]); }
bool exists(const char* path) { return ::access(path, F_OK) == 0; }

py::list listOf(std::initializer_list<py::object> items) {
  py::list out;
  for (const auto& item : items) out.append(item);
  return out;
}

// --- Catalogue pages ---------------------------------------------------------------------

std::string withEnigma2(const std::string& s) { return kvz::noOpenPli(tr(s)); }

py::list homeRow() { return navigationRow("<" + tr("Home") + ">", "-1"); }
py::list backRow() { return navigationRow("<" + tr("Back") + ">", "0"); }
py::list categoriesRow() { return navigationRow(categoriesLabel(), "-2"); }

py::list hostDownloadsPage() {
  py::list rows = listOf({homeRow(),
                          navigationRow(withEnigma2("openPLI Downloads (Plugins/Extensions/Skins)"), "opdwn", py::str("")),
                          navigationRow(withEnigma2("openPLI Manage Plugins/Extensions"), "opman", py::str(""))});
  return listOf({py::int_(2), py::int_(0), rows});
}

py::object devUrlContenido(py::object pcarpeta, py::object nombretit, py::object siforzar) {
  py::module_ m = module();
  std::string carpeta = pcarpeta.is_none() ? std::string() : text(pcarpeta);
  std::string tit = text(nombretit);
  std::string vordenar = str(var("valor_ordenar"));
  if (carpeta == "1" || carpeta == "-1") carpeta.clear();
  if (carpeta.empty() && vordenar == "nombre") vordenar.clear();  // no name order on the home page

  if (!py::bool_(siforzar)) {
    if (carpeta.empty() && !var("listaini").is_none()) return var("listaini");
  } else {
    m.attr("listaini") = py::none();
  }
  if (carpeta == "-2" && !var("listacarpetas").is_none()) return var("listacarpetas");
  bool nested = tit.find("/*/") != std::string::npos;
  if (carpeta == "0") {
    if (nested) return var("anteriorlistado");
    if (!var("listacarpetas").is_none()) return var("listacarpetas");
  }
  if (carpeta == "-3") return hostDownloadsPage();

  bool search = tit.find(searchMark()) != std::string::npos;
  kvz::CatalogueAsk ask;
  ask.modelo = modelCode();
  ask.usuario = text(var("USUARIOXML"));
  ask.version = str(var("getVersion")());
  ask.target = search            ? kvz::CatalogueAsk::Target::Search
               : carpeta.empty() ? kvz::CatalogueAsk::Target::Home
                                 : kvz::CatalogueAsk::Target::Category;
  ask.carpeta = carpeta;
  ask.lenguaje = str(var("lenguaje"));
  ask.ordenar = vordenar;
  ask.stamp = requestStamp();
  py::object ret = var("execurlext")("datosg.php", kvz::catalogueQuery(ask));
  if (ret.is_none()) return py::none();

  kvz::CatalogueReply reply = kvz::parseCatalogue(text(ret));
  py::list lcarpetas, larchivos;
  CollectorPause pause;
  for (const auto& f : reply.folders) lcarpetas.append(navigationRow(f.nombre, f.id, py::str(f.numero)));
  bool withFolder = carpeta.empty() || search;
  for (const auto& f : reply.files)  // the fields in their order: file name, kind, id, title, size, ...
    larchivos.append(listOf({py::str(f.archivo), py::str("a" + f.idcat), py::str(f.id), py::str(f.title(withFolder)),
                             py::int_(f.size()), py::str(f.fecha), py::str(f.nlikes), py::int_(0),
                             py::str(f.ndescargas)}));

  if (carpeta.empty()) lcarpetas.append(homeRow());
  // Stable sort by the translated, upper-cased name; the rows keep the names the server sent.
  lcarpetas.attr("sort")(py::arg("key") = py::cpp_function(
      [](py::handle row) { return var("_")(campo::nombre(row)).attr("upper")(); }));

  py::list listafin;
  if (carpeta.empty()) {
    listafin.append(categoriesRow());
    listafin.append(hostDownloadsRow());
  } else {
    listafin.append(homeRow());
    if (nested) listafin.append(backRow());
    for (auto row : lcarpetas) listafin.append(row);
  }
  for (auto row : larchivos) listafin.append(row);

  size_t folders = py::len(lcarpetas), files = py::len(larchivos);
  if (var("listaini").is_none() && carpeta.empty()) {
    m.attr("listaini") = listOf({py::int_(0), py::int_(25), listafin});
    m.attr("listacarpetas") = listOf({py::int_(folders - 1), py::int_(0), lcarpetas});
  }
  return listOf({py::int_(folders), py::int_(files), listafin});
}

// --- Update list -------------------------------------------------------------------------

void storeUpdateText(const std::string& texto) {
  if (fileio::replaceFile(kLastUpdatesFile, texto)) return;
  fileio::writeLog(kUrlLog, "error\n", true);
  var("wlog")("lastupdates.txt no guardado (Error)");
}

py::list devupdates(py::object simple, py::object titulos) {
  try {
    kvz::UpdatesAsk ask;
    ask.modelo = modelCode();
    ask.usuario = text(var("USUARIOXML"));
    ask.version = str(var("getVersion")());
    ask.lenguaje = str(var("lenguaje"));
    ask.titulos = py::bool_(titulos);
    ask.simple = py::bool_(simple);
    if (ask.simple && exists(kStampFile)) ask.fecha = kvz::stampToSend(kvz::readTextFile(kStampFile).value_or(""));
    ask.stamp = requestStamp();
    py::object ret = var("execurlext")("updates.php", kvz::updatesQuery(ask));
    if (ret.is_none()) return listOf({py::none(), py::none()});

    kvz::UpdateReply reply = kvz::splitUpdateReply(text(ret));
    py::object misc = var("config").attr("misc");
    bool store = str(misc.attr("morvaupdates").attr("value")) != "0" &&
                 py::bool_(misc.attr("veltroupdatesinfo").attr("value")) && ask.titulos &&
                 !reply.text.empty() && reply.stamp.has_value();
    if (store) storeUpdateText(reply.text);
    return listOf({py::str(reply.text), reply.stamp ? py::object(py::str(*reply.stamp)) : py::object(py::none())});
  } catch (py::error_already_set&) {
    return listOf({py::none(), py::none()});  // a request that fails gives no news
  } catch (py::type_error&) {
    return listOf({py::none(), py::none()});  // nor does a setting or a reply that is no text
  }
}

// --- Box model ---------------------------------------------------------------------------

py::list devcodmodelo() {
  auto content = kvz::readTextFile(kImageInfo);
  if (!content) return listOf({py::str("0"), py::str("Generic receptor")});
  auto [code, name] = kvz::parseModelInfo(*content);
  return listOf({py::str(code), py::str(name)});
}

// --- Statistics and votes ----------------------------------------------------------------

py::list devvalores(py::object valor) {
  std::string v = text(valor);
  auto cut = v.find('_');
  if (cut != std::string::npos) {
    auto rest = v.substr(cut + 1);
    auto first = kvz::wholeNumber(v.substr(0, cut)), second = kvz::wholeNumber(rest.substr(0, rest.find('_')));
    if (first && second) return listOf({py::int_(*first), py::int_(*second)});
  }
  return listOf({py::int_(0), py::int_(0)});
}

py::list devvotosarchivos(py::object pcarpeta, py::object archivo) {
  auto zero = [] { return listOf({py::int_(0), py::int_(0), py::int_(0)}); };
  try {
    py::object ret = var("execurl")(py::arg("elplugin") = archivo, py::arg("lacarpeta") = pcarpeta);
    if (ret.is_none()) return zero();
    std::string reply = text(ret);
    if (reply == "[*ok*]") return zero();
    auto downloads = kvz::wholeNumber(kvz::devStrTm(reply, "*.ndescargas*", "*"));
    if (!downloads) return zero();
    py::list likes = devvalores(py::str(kvz::devStrTm(reply, "*.nlikes*", "*")));
    return listOf({likes[0], likes[1], py::int_(*downloads)});
  } catch (py::error_already_set&) {
    return zero();  // a request that fails counts nothing
  } catch (py::type_error&) {
    return zero();  // nor does a reply that is no text
  }
}

py::object anadedescarga(py::object /*pcarpeta*/, py::object nombre) {
  return var("execurl")(py::arg("elplugin") = var("quitaextension")(nombre), py::arg("lacarpeta") = py::none(),
                        py::arg("descarga") = 1);
}

py::object votaftp(py::object /*pcarpeta*/, py::object nombre, py::object valorvoto) {
  return var("execurl")(py::arg("elplugin") = var("quitaextension")(nombre), py::arg("lacarpeta") = py::none(),
                        py::arg("voto") = valorvoto);
}

// --- Skin list, picon folder, pipelines --------------------------------------------------

void descargaArchivo() {
  kvz::SkinListIo io;
  io.run = runShell;
  io.exists = fileExists;
  io.readText = [](const std::string& path) {
    auto content = kvz::readTextFile(path);
    if (!content) throw std::runtime_error("cannot read " + path + " as text");
    return *content;
  };
  io.now = nowSeconds;
  io.makeFolder = []() -> std::optional<std::string> {
    std::string name = std::string(kvz::kSkinListFolder) + "XXXXXX";
    if (!::mkdtemp(name.data())) return std::nullopt;
    return name;
  };
  io.rename = [](const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; };
  io.removeFolder = [](const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  };
  kvz::refreshSkinList(text(var("URLXML")), io);
}

std::string findPicon() {
  std::string p = str(var("config").attr("misc").attr("picon_path").attr("value"));
  auto holdsPicons = [](const std::string& folder) { return fileExists(folder + "*" + ".png"); };
  if (holdsPicons(p)) return p;
  std::vector<std::string> candidates = {str(var("eEnv").attr("resolve")("${datadir}/enigma2/picon/")),
                                         "/media/cf/picon/", "/media/usb/picon/"};
  std::string own = p + "picon/";
  if (std::find(candidates.begin(), candidates.end(), own) == candidates.end()) candidates.push_back(own);
  for (const auto& folder : candidates)
    if (holdsPicons(folder)) return folder;
  return "";
}

std::string cargaosinfo(py::object orden, py::object nulo) {
  text(orden);  // anything but a text fails to the caller
  std::string pipeline = text(orden.attr("strip")());
  kvz::PipelineResult result;
  {
    py::gil_scoped_release unlocked;
    result = kvz::runPipeline(pipeline);
  }
  std::string out = result.ok || py::bool_(nulo) ? result.output : tr("Error 501");
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace

int runShell(const std::string& line) {
  py::gil_scoped_release unlocked;
  return kvz::runShell(line);
}

py::list navigationRow(const std::string& name, const std::string& id, py::object count) {
  py::object none = py::none();
  return listOf({py::str(name), py::str("d"), py::str(id), count, none, none, none, none, none});
}

py::list hostDownloadsRow() { return navigationRow("<" + withEnigma2("openPLI downloads") + ">", "-3"); }

void defineSkinList(py::module_& m) { m.def("descargaArchivo", &descargaArchivo); }

void definePiconSearch(py::module_& m) { m.def("findPicon", &findPicon); }

void definePipelineRunner(py::module_& m) {
  m.def("cargaosinfo", &cargaosinfo, py::arg("orden"), py::arg("nulo") = false);
}

void defineStatistics(py::module_& m) {
  using py::arg;
  m.def("devvalores", &devvalores, arg("valor"));
  m.def("devvotosarchivos", &devvotosarchivos, arg("pcarpeta"), arg("archivo"));
  m.def("votaftp", &votaftp, arg("pcarpeta"), arg("nombre"), arg("valorvoto"));
  m.def("anadedescarga", &anadedescarga, arg("pcarpeta"), arg("nombre"));
}

void defineUpdatesAndModel(py::module_& m) {
  m.def("devupdates", &devupdates, py::arg("simple") = true, py::arg("titulos") = false);
  m.def("devcodmodelo", &devcodmodelo);
}

void defineCatalogue(py::module_& m) {
  m.def("devUrlContenido", &devUrlContenido, py::arg("pcarpeta") = py::none(), py::arg("nombretit") = "",
        py::arg("siforzar") = false);
}

}  // namespace kvzpy
