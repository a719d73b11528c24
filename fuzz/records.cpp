// Text records and reply framing: the marker cut, the field reader, the success and error
// markers, the windows-1252 decoding and the whole numbers the replies carry.
// Input: "inicio\0fin\0text" cuts the text with those markers; every input is also cut with the
// markers the module really uses.
#include "check.hpp"
#include "kvz.hpp"
#include "server.hpp"
#include "text.hpp"

namespace {

// The cut starts right after the first `inicio`, holds neither marker, and ends at the end of the
// text, at the next `inicio` or at `fin`.
void checkCut(std::string_view text, std::string_view inicio, std::string_view fin, const std::string& got) {
  auto at = text.find(inicio);
  if (inicio.empty() || at == text.npos) {
    FUZZ_CHECK(got.empty());
    return;
  }
  std::string_view rest = text.substr(at + inicio.size());
  FUZZ_CHECK(rest.substr(0, got.size()) == got);
  FUZZ_CHECK(!fuzz::has(got, inicio));
  FUZZ_CHECK(fin.empty() || !fuzz::has(got, fin));
  std::string_view after = rest.substr(got.size());
  FUZZ_CHECK(after.empty() || after.starts_with(inicio) || (!fin.empty() && after.starts_with(fin)));
}

void checkField(std::string_view text, const std::string& cual, const std::string& cual2 = {}) {
  std::string value = kvz::devDato(text, cual, cual2);
  checkCut(text, "." + cual + ":|:", cual2 + ":|:", value);
}

constexpr const char* kUndefinedCp1252 = "\x81\x8d\x8f\x90\x9d";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input = fuzz::bytes(data, size);
  auto parts = fuzz::split(input, '\0');
  if (parts.size() >= 3) {
    std::string_view inicio = parts[0], fin = parts[1], text = input.substr(inicio.size() + fin.size() + 2);
    checkCut(text, inicio, fin, kvz::devStrTm(text, inicio, fin));
  }

  static const std::pair<const char*, const char*> kMarkers[] = {
      {".lastupdate[*", "*]"}, {"[", "]"}, {"]", "\n"}, {"*.nlikes*", "*"}, {"*.ndescargas*", "*"},
      {"[*", "*]"}, {"*] ", ""}, {"*", ""},
  };
  for (auto [inicio, fin] : kMarkers) checkCut(input, inicio, fin, kvz::devStrTm(input, inicio, fin));
  for (const char* cual : {"id", "nombre", "numero", "tamano", "descripcion", "imagen"}) {
    checkField(input, cual);
    fuzz::checkWholeNumber(kvz::devDato(input, cual));
  }
  checkField(input, "categorias", ":|:.categoriasfin");
  checkField(input, "categoriasfin", "categoriasfin2");
  fuzz::checkWholeNumber(input);

  auto decoded = kvz::decodeCp1252(input);
  FUZZ_CHECK(decoded.has_value() == (input.find_first_of(kUndefinedCp1252) == input.npos));
  if (decoded) {
    FUZZ_CHECK(utf8::valid(*decoded));
    FUZZ_CHECK(utf8::count(*decoded) == input.size());
    auto body = kvz::unframeReply(*decoded);
    if (!fuzz::has(*decoded, "[*ok*]") || fuzz::has(*decoded, "[*error*]")) FUZZ_CHECK(!body);
    if (body) FUZZ_CHECK(!fuzz::has(*body, "[*error*]") && body->size() <= decoded->size());
  }
  return 0;
}
