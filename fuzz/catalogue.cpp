// Catalogue pages: the folder and file sections of a reply, one record per line of 6 or more
// characters, and the installation lines built from a file line's name.
#include <algorithm>

#include "catalogue.hpp"
#include "check.hpp"
#include "kvz.hpp"
#include "install.hpp"
#include "server.hpp"
#include "text.hpp"

namespace {

size_t records(std::string_view section) {
  size_t n = 0;
  for (auto line : fuzz::split(section, '\n'))
    if (utf8::count(line) >= 6) ++n;
  return n;
}

void checkValue(const std::string& v) { FUZZ_CHECK(!fuzz::has(v, ":|:") && !fuzz::has(v, "\n")); }

bool hasWord(const std::vector<std::string>& ws, const std::string& w) {
  return std::find(ws.begin(), ws.end(), w) != ws.end();
}

// The downloaded file is one argument of every command, whatever the server named it; its
// removal is one program for the pipeline runner.
void checkInstallLines(const kvz::FileLine& f) {
  if (!kvz::isSafeName(f.archivo)) return;
  kvz::Commands o = kvz::commandsFor("http://127.0.0.1/", f.archivo, f.idcat, "/media/hdd/picon/");
  FUZZ_CHECK(o.local == "/tmp/" + f.archivo);
  FUZZ_CHECK(hasWord(fuzz::words(o.download), o.local));
  FUZZ_CHECK(hasWord(fuzz::words(o.install), o.local));
  FUZZ_CHECK(kvz::splitStages(o.remove).size() == 1);
  auto rm = fuzz::words(o.remove);
  FUZZ_CHECK(rm.front() == "rm" && rm.back() == o.local);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input = fuzz::bytes(data, size);
  kvz::parseCatalogue(input);  // whatever the bytes, nothing breaks
  // The reply as the request layer hands it on: decoded from windows-1252.
  auto text = kvz::decodeCp1252(input);
  if (!text) return 0;
  kvz::CatalogueReply reply = kvz::parseCatalogue(*text);
  FUZZ_CHECK(reply.folders.size() == records(kvz::devDato(*text, "categorias", ":|:.categoriasfin")));
  FUZZ_CHECK(reply.files.size() == records(kvz::devDato(*text, "categoriasfin", "categoriasfin2")));
  for (const auto& d : reply.folders)
    for (const auto* v : {&d.id, &d.nombre, &d.numero}) checkValue(*v);
  for (const auto& f : reply.files) {
    for (const auto* v : {&f.id, &f.nombre, &f.carpeta, &f.archivo, &f.fecha, &f.ndescargas, &f.tamano, &f.idcat,
                          &f.nlikes})
      checkValue(*v);
    fuzz::checkWholeNumber(f.tamano);
    checkInstallLines(f);
  }
  return 0;
}
