#include "catalogue.hpp"

#include <algorithm>
#include <iterator>
#include <numeric>

#include "browser.hpp"
#include "text.hpp"
#include "utf8.hpp"

namespace kvz {

namespace {
// The record lines of a reply section: its lines split at "\n", those of fewer than 6
// characters passed over.
std::vector<std::string_view> recordLines(std::string_view text) {
  std::vector<std::string_view> out;
  auto keep = [&out](std::string_view line) {
    if (utf8::count(line) >= 6) out.push_back(line);
  };
  size_t pos = 0;
  for (size_t nl; (nl = text.find('\n', pos)) != std::string_view::npos; pos = nl + 1) keep(text.substr(pos, nl - pos));
  keep(text.substr(pos));
  return out;
}
}  // namespace

std::string catalogueQuery(const CatalogueAsk& ask) {
  Query q;
  q.add("usuario", ask.user).add("version", ask.version);
  if (ask.target == CatalogueAsk::Target::Search) q.add("buscar", ask.folder);
  if (ask.target == CatalogueAsk::Target::Category) q.add("categoria", ask.folder);
  if (ask.language != "es") q.add("idioma", "en");
  if (!ask.order.empty()) q.add("ordenar", ask.order);
  q.add("modelo", ask.model).add("stamp", ask.stamp);
  return q.str();
}

CatalogueReply parseCatalogue(std::string_view reply, const ReadField& devDato, bool withFolder) {
  CatalogueReply out;
  auto field = [&devDato](std::string_view line, const char* cual) { return devDato(line, cual, nullptr); };
  const std::string folderSection = devDato(reply, "categorias", ":|:.categoriasfin");
  // A braced list is evaluated left to right: the fields are read in this order.
  for (auto line : recordLines(folderSection))
    out.folders.push_back({field(line, "id"), field(line, "nombre"), field(line, "numero")});
  const std::string fileSection = devDato(reply, "categoriasfin", "categoriasfin2");
  for (auto line : recordLines(fileSection)) {
    FileLine f;
    f.id = field(line, "id");
    f.nombre = field(line, "nombre");
    if (withFolder) f.carpeta = field(line, "carpeta");
    f.archivo = field(line, "archivo");
    f.fecha = field(line, "fecha");
    f.ndescargas = field(line, "ndescargas");
    f.tamano = field(line, "tamano");
    f.idcat = field(line, "idcat");
    f.nlikes = field(line, "nlikes");
    out.files.push_back(std::move(f));
  }
  return out;
}

std::string ownField(std::string_view cadena, const char* cual, const char* cual2) {
  return devDato(cadena, cual, cual2 ? cual2 : "");
}

CatalogueReply parseCatalogue(std::string_view reply) { return parseCatalogue(reply, ownField, true); }

Row navigationRow(std::string name, std::string id, Field count) {
  return {std::move(name), "d", std::move(id), std::move(count), {}, {}, {}, {}, {}};
}

Row hostDownloadsRow(const Translate& tr) { return navigationRow("<" + noOpenPli(tr("openPLI downloads")) + ">", "-3"); }

std::string categoriesLabel(const Translate& tr) { return "<" + tr("Categories") + ">"; }

std::string searchMark(const Translate& tr) { return tr("Search of") + " ["; }

namespace {

Row homeRow(const Translate& tr) { return navigationRow("<" + tr("Home") + ">", "-1"); }

// The reply's texts move into the row.
Row fileRow(FileLine&& f, bool withFolder) {
  long long size = f.size();
  std::string title = withFolder ? f.title(true) : std::move(f.nombre);
  return {std::move(f.archivo), "a" + f.idcat, std::move(f.id), std::move(title), size, std::move(f.fecha),
          std::move(f.nlikes), 0LL, std::move(f.ndescargas)};
}

// Stable sort by the folder sort key; the rows keep the names the server sent.
void sortFolders(std::vector<Row>& rows, CatalogueIo& io) {
  std::vector<std::string> keys;
  keys.reserve(rows.size());
  for (const Row& row : rows) keys.push_back(io.sortKey(row[0].text));
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  std::vector<Row> sorted;
  sorted.reserve(rows.size());
  for (std::size_t i : order) sorted.push_back(std::move(rows[i]));
  rows.swap(sorted);
}

PageAnswer answer(PageAnswer::From from) {
  PageAnswer a;
  a.from = from;
  return a;
}

}  // namespace

PageAnswer devUrlContenido(std::string pcarpeta, std::string_view nombretit, bool siforzar, CatalogueIo& io) {
  using From = PageAnswer::From;
  Translate tr = [&io](const std::string& s) { return io.tr(s); };
  std::string vordenar = io.sortOrder();
  if (pcarpeta == "1" || pcarpeta == "-1") pcarpeta.clear();
  if (pcarpeta.empty() && vordenar == "nombre") vordenar.clear();  // the home page is never in name order

  // Pages answered from memory, in this order.
  if (!siforzar) {
    if (pcarpeta.empty() && io.homeCached()) return answer(From::HomeCache);
  } else {
    io.dropHomeCache();
  }
  if (pcarpeta == "-2" && io.categoriesCached()) return answer(From::CategoryCache);
  bool nested = contains(nombretit, kSeparator);
  if (pcarpeta == "0") {
    if (nested) return answer(From::BackPage);
    if (io.categoriesCached()) return answer(From::CategoryCache);
  }
  if (pcarpeta == "-3") {
    PageAnswer page = answer(From::Rows);
    page.counts = {2, 0};
    page.rows.push_back(homeRow(tr));
    page.rows.push_back(navigationRow(noOpenPli(tr("openPLI Downloads (Plugins/Extensions/Skins)")), "opdwn", ""));
    page.rows.push_back(navigationRow(noOpenPli(tr("openPLI Manage Plugins/Extensions")), "opman", ""));
    return page;
  }

  bool search = contains(nombretit, searchMark(tr));
  CatalogueAsk ask;
  ask.model = io.model();
  ask.user = io.user();
  ask.version = io.version();
  ask.target = search             ? CatalogueAsk::Target::Search
               : pcarpeta.empty() ? CatalogueAsk::Target::Home
                                  : CatalogueAsk::Target::Category;
  ask.folder = pcarpeta;
  ask.language = io.language();
  ask.order = vordenar;
  ask.stamp = io.stamp();
  std::optional<std::string> ret = io.fetch(catalogueQuery(ask));
  if (!ret) return answer(From::Nothing);

  bool withFolder = pcarpeta.empty() || search;
  auto dato = [&io](std::string_view cadena, const char* cual, const char* cual2) { return io.devDato(cadena, cual, cual2); };
  CatalogueReply reply = parseCatalogue(*ret, dato, withFolder);
  std::vector<Row> lcarpetas;
  lcarpetas.reserve(reply.folders.size() + 1);
  for (auto& f : reply.folders)
    lcarpetas.push_back(navigationRow(std::move(f.nombre), std::move(f.id), std::move(f.numero)));
  if (pcarpeta.empty()) lcarpetas.push_back(homeRow(tr));
  sortFolders(lcarpetas, io);

  // The home page shows its folders only through the category list, which the caches keep.
  PageAnswer page = answer(From::Rows);
  page.rows.reserve(2 + lcarpetas.size() + reply.files.size());
  if (pcarpeta.empty()) {
    page.rows.push_back(navigationRow(categoriesLabel(tr), "-2"));
    page.rows.push_back(hostDownloadsRow(tr));
  } else {
    page.rows.push_back(homeRow(tr));
    if (nested) page.rows.push_back(navigationRow("<" + tr("Back") + ">", "0"));
    // Only the home page keeps its folder rows (for the caches): these are moved.
    page.rows.insert(page.rows.end(), std::make_move_iterator(lcarpetas.begin()), std::make_move_iterator(lcarpetas.end()));
  }
  // The file rows follow in the reply's order, never sorted.
  for (auto& f : reply.files) page.rows.push_back(fileRow(std::move(f), withFolder));
  auto folders = static_cast<long long>(lcarpetas.size()), files = static_cast<long long>(reply.files.size());
  page.counts = {folders, files};
  // The cached home page's counts are fixed, whatever the reply held; the category list's count
  // leaves out its Home row.
  if (pcarpeta.empty() && !io.homeCached()) page.caches = PageAnswer::Caches{{0, 25}, {folders - 1, 0}, std::move(lcarpetas)};
  return page;
}

}  // namespace kvz
