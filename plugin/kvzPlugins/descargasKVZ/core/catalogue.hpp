// Catalogue pages in plain C++: the request for a page and its reply, the rows made of the
// reply, and devUrlContenido's rules: which pages come from memory, what a page holds in which
// order, and what the caches keep. The caches and the pages themselves stay with the binding,
// which turns the rows given here into its own shared objects.
#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format.hpp"
#include "server.hpp"
#include "text.hpp"

namespace kvz {

// What a catalogue request asks for.
struct CatalogueAsk {
  std::string user, version;
  enum class Target { Home, Category, Search } target = Target::Home;
  std::string folder;  // the folder id or the search term
  std::string language, order, model, stamp;
};
std::string catalogueQuery(const CatalogueAsk& ask);

struct FolderLine {
  std::string id, nombre, numero;
};
struct FileLine {
  std::string id, nombre, carpeta, archivo, fecha, ndescargas, tamano, idcat, nlikes;
  // Title shown for the entry: with the folder name on the home page and search pages.
  std::string title(bool withFolder) const { return withFolder ? nombre + " | " + carpeta : nombre; }
  // Size in bytes; 0 when `tamano` is no whole number or one too large to hold.
  long long size() const { return wholeNumber(tamano).value_or(0); }
};
struct CatalogueReply {
  std::vector<FolderLine> folders;
  std::vector<FileLine> files;
};
// devDato(cadena, cual, cual2) as the page reads its reply with it; `cual2` null for a call
// without one.
using ReadField = std::function<std::string(std::string_view cadena, const char* cual, const char* cual2)>;
// The folder and file sections of a catalogue reply, one record per line of 6 or more characters,
// read with `devDato` in the page's order: the folder section, then the id, nombre and numero of
// each of its lines; the file section, then the id, nombre, carpeta (only when `withFolder`, for
// the titles that show it), archivo, fecha, ndescargas, tamano, idcat and nlikes of each line.
CatalogueReply parseCatalogue(std::string_view reply, const ReadField& devDato, bool withFolder);
// The same with ownField, every field read.
CatalogueReply parseCatalogue(std::string_view reply);
// The reader of text.hpp as a ReadField.
std::string ownField(std::string_view cadena, const char* cual, const char* cual2);

// One field of a catalogue row: None, a text or a whole number.
struct Field {
  enum Kind : unsigned char { None, Text, Number } kind = None;
  std::string text;
  long long number = 0;
  Field() = default;
  Field(std::string t) : kind(Text), text(std::move(t)) {}
  Field(const char* t) : Field(std::string(t)) {}
  Field(long long n) : kind(Number), number(n) {}
  bool operator==(const Field&) const = default;
};
// A catalogue row: nine fields by position (name, kind, id, count or title, size, date, likes,
// "no" votes, downloads).
using Row = std::array<Field, 9>;

// A row of the navigation kind ("d"): nothing after the third field but `count`.
Row navigationRow(std::string name, std::string id, Field count = {});
// The navigation row to the host's own download screens.
Row hostDownloadsRow(const Translate& tr);
// The breadcrumb of the category list, and what a search's breadcrumb starts with.
std::string categoriesLabel(const Translate& tr);
std::string searchMark(const Translate& tr);

// A catalogue page's counts, its first two fields.
struct Counts {
  long long folders = 0, files = 0;
};

// What devUrlContenido answers.
struct PageAnswer {
  enum class From {
    Nothing,        // no page (None): the request failed, or there is no back page
    HomeCache,      // the home page kept in the cache, itself
    CategoryCache,  // the category list kept in the cache, itself
    BackPage,       // the page saved for the back step, itself (None included)
    Rows,           // a page of its own: `counts` and `rows`
  } from = From::Nothing;
  Counts counts;
  std::vector<Row> rows;
  // What a home page from the server leaves in the caches: the home cache holds the page's own
  // row list (one list, shared) with the fixed counts `home`; the category list holds
  // `categoryRows` (the folders and the Home row, sorted) with `categories`.
  struct Caches {
    Counts home, categories;
    std::vector<Row> categoryRows;
  };
  std::optional<Caches> caches;
};

// What the page asks of the module: its translation, its state and its request. The binding
// reads and writes the module for real; tests give a fake.
class CatalogueIo {
 public:
  virtual ~CatalogueIo() = default;
  virtual std::string tr(const std::string& text) = 0;
  // The folder sort key of a folder name: its translation upper-cased as the interpreter does it.
  virtual std::string sortKey(const std::string& name) = 0;
  virtual std::string sortOrder() = 0;    // "" (latest), "likes", "descargas" or "nombre"
  virtual bool homeCached() = 0;          // the home cache holds a page
  virtual bool categoriesCached() = 0;    // the category list is cached
  virtual void dropHomeCache() = 0;
  // What a request sends, read only when one is made.
  virtual std::string model() = 0;        // the box's model code
  virtual std::string user() = 0;
  virtual std::string version() = 0;
  virtual std::string language() = 0;
  virtual std::string stamp() = 0;
  // The reply of the catalogue script to `query`; nothing for every kind of failure.
  virtual std::optional<std::string> fetch(const std::string& query) = 0;
  // The module's devDato, which reads the reply (see ReadField): ownField unless the module
  // holds another.
  virtual std::string devDato(std::string_view cadena, const char* cual, const char* cual2) {
    return ownField(cadena, cual, cual2);
  }
};

// The catalogue page `pcarpeta` ("" for None): "", "1" and "-1" the home page, "-2" the category
// list, "-3" the host-downloads page, "0" the back step, any other a folder id or, when the
// breadcrumb `nombretit` ("" on the home page) holds the search marker, a search term. A forced
// call (`siforzar`) empties the home cache first, whatever it asks for. Then, in this order: the
// home page comes from the home cache; the category list from its cache; the back step from the
// category list when the breadcrumb has one segment, else it is the saved back page; the
// host-downloads page is built here. Any other page costs one request, and a home page from the
// server fills both caches.
PageAnswer devUrlContenido(std::string pcarpeta, std::string_view nombretit, bool siforzar, CatalogueIo& io);

}  // namespace kvz
