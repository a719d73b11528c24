// Module functions of the server client: catalogue pages with their caches, the update list,
// statistics and votes, the box model, the skin list, the picon folder and the pipeline runner.
// Rows and pages are plain Python lists, shared (never copied) between the caches and callers.
#include "server.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "fileio.hpp"
#include "../core/catalogue.hpp"
#include "../core/files.hpp"
#include "../core/server.hpp"
#include "../core/stamp.hpp"
#include "../core/text.hpp"
#include "frame.hpp"
#include "rows.hpp"
#include "translation.hpp"

namespace kvzpy {
namespace {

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

// The module function the page reads its reply with.
binding::Named g_devDato("devDato");

py::list rows(const std::vector<kvz::Row>& fields) {
  CollectorPause pause;
  py::list out(fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) out[i] = rowObject(fields[i]);
  return out;
}

py::list page(kvz::Counts counts, py::list rows) {
  return listOf({py::int_(counts.folders), py::int_(counts.files), std::move(rows)});
}

// The module's own state and request layer, as the catalogue page asks for them.
class ModuleCatalogue final : public kvz::CatalogueIo {
 public:
  std::string tr(const std::string& t) override { return translated(t); }
  std::string sortKey(const std::string& name) override {
    return text(translation::viaModule(module(), py::str(name)).attr("upper")());
  }
  std::string sortOrder() override { return str(var("valor_ordenar")); }
  bool homeCached() override { return !var("listaini").is_none(); }
  bool categoriesCached() override { return !var("listacarpetas").is_none(); }
  void dropHomeCache() override { module().attr("listaini") = py::none(); }
  std::string model() override { return modelCode(); }
  std::string user() override { return text(var("USUARIOXML")); }
  std::string version() override { return str(var("getVersion")()); }
  std::string language() override { return str(var("lenguaje")); }
  std::string stamp() override { return requestStamp(); }
  std::optional<std::string> fetch(const std::string& query) override {
    py::object ret = var("execurlext")("datosg.php", query);
    if (ret.is_none()) return std::nullopt;
    return text(ret);
  }
  std::string devDato(std::string_view cadena, const char* cual, const char* cual2) override {
    return readField(cadena, cual, cual2);
  }
};

py::object devUrlContenido(py::object pcarpeta, py::object nombretit, py::object siforzar) {
  std::string carpeta = pcarpeta.is_none() ? std::string() : text(pcarpeta);
  std::string tit = text(nombretit);
  ModuleCatalogue io;
  kvz::PageAnswer answer = kvz::devUrlContenido(carpeta, tit, py::bool_(siforzar), io);
  using From = kvz::PageAnswer::From;
  switch (answer.from) {
    case From::Nothing: return py::none();
    case From::HomeCache: return var("listaini");
    case From::CategoryCache: return var("listacarpetas");
    case From::BackPage: return var("anteriorlistado");
    case From::Rows: break;
  }
  // The page and the home cache share one row list, as the screen raises counters in place.
  py::list listafin = rows(answer.rows);
  if (answer.caches) {
    py::module_ m = module();
    m.attr("listaini") = page(answer.caches->home, listafin);
    m.attr("listacarpetas") = page(answer.caches->categories, rows(answer.caches->categoryRows));
  }
  return page(answer.counts, listafin);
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
    ask.model = modelCode();
    ask.user = text(var("USUARIOXML"));
    ask.version = str(var("getVersion")());
    ask.language = str(var("lenguaje"));
    ask.titles = py::bool_(titulos);
    ask.simple = py::bool_(simple);
    if (ask.simple && exists(kvz::kStampFile))
      ask.date = kvz::stampToSend(kvz::readTextFile(kvz::kStampFile).value_or(""));
    ask.stamp = requestStamp();
    py::object ret = var("execurlext")("updates.php", kvz::updatesQuery(ask));
    if (ret.is_none()) return listOf({py::none(), py::none()});

    kvz::UpdateReply reply = kvz::splitUpdateReply(text(ret));
    py::object misc = var("config").attr("misc");
    bool store = str(misc.attr("morvaupdates").attr("value")) != "0" &&
                 py::bool_(misc.attr("veltroupdatesinfo").attr("value")) && ask.titles &&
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

std::string readField(std::string_view cadena, const char* cual, const char* cual2) {
  auto found = g_devDato.find(module());
  if (found.isOwn) return kvz::devDato(cadena, cual, cual2 ? cual2 : "");
  py::str record(cadena.data(), cadena.size());
  return text(cual2 ? found.object(record, cual, cual2) : found.object(record, cual));
}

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
  g_devDato.keepOwn(m);
}

}  // namespace kvzpy
