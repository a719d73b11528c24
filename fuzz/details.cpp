// The details reply: its fields, the details text, and the preview picture whose name comes
// from the server and reaches the shell.
#include "check.hpp"
#include "kvz.hpp"
#include "details.hpp"
#include "server.hpp"
#include "strings.hpp"
#include "text.hpp"

namespace {

// The shell line for `name` has the words of the line for a plain name, the local path and the
// address each one whole word.
void checkPreviewLines(const std::string& name) {
  const std::string url = "http://127.0.0.1/", plain = "x";
  auto got = fuzz::words(kvz::previewCommand(url, name)), want = fuzz::words(kvz::previewCommand(url, plain));
  FUZZ_CHECK(got.size() == want.size());
  for (size_t i = 0; i < got.size() && i < want.size(); ++i) {
    if (want[i] == kvz::previewPath(plain))
      FUZZ_CHECK(got[i] == kvz::previewPath(name));
    else if (want[i] == url + "capturas/" + plain)
      FUZZ_CHECK(got[i] == url + "capturas/" + kvz::quoteValue(name));
    else
      FUZZ_CHECK(got[i] == want[i]);
  }
  auto rm = fuzz::words(kvz::previewRemoval(kvz::previewPath(name)));
  FUZZ_CHECK(rm.size() == 3 && rm.back() == kvz::previewPath(name));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto decoded = kvz::decodeCp1252(fuzz::bytes(data, size));
  if (!decoded) return 0;
  const std::string& reply = *decoded;
  auto dato = [&](const char* name) { return kvz::devDato(reply, name); };

  kvz::Details d{dato("categoria"), dato("version"),    dato("idioma"),
                  dato("versionvel"), dato("modelos"), dato("descripcion")};
  kvz::DetailsRow fila{"1.00 Kb", "05-03-2024", "1,024", "skin"};
  auto same = [](const std::string& s) { return s; };
  FUZZ_CHECK(kvz::detailsText(fila, d, same).ends_with(d.descripcion));
  kvz::detailsText(fila, std::nullopt, same);

  std::string valor = dato("imagen");
  std::string name = kvz::replyPicture(valor);
  std::string sinComas = strings::replaceAll(valor, ",", "");
  if (name.empty()) {
    FUZZ_CHECK(sinComas.empty() || sinComas == "." || sinComas == ".." || fuzz::has(sinComas, "/") ||
               fuzz::has(sinComas, std::string_view("\0", 1)));
  } else {
    FUZZ_CHECK(name == sinComas && kvz::isSafeName(name));
    checkPreviewLines(name);
  }
  return 0;
}
