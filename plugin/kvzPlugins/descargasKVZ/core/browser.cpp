#include "browser.hpp"

#include <algorithm>

#include "strings.hpp"
#include "text.hpp"
#include "utf8.hpp"

namespace kvz {
namespace {

// Marks a text for the translation template; it is translated where it is shown.
constexpr const char* N_(const char* text) { return text; }

// Lengths and cuts of the titles count characters, as the server's texts are shown.
long long characterCount(std::string_view s) { return static_cast<long long>(utf8::count(s)); }

// The first `n` characters; a negative `n` drops that many from the end.
std::string_view leftCharacters(std::string_view s, long long n) {
  long long keep = n >= 0 ? n : std::max(0LL, characterCount(s) + n);
  return s.substr(0, utf8::offset(s, static_cast<std::size_t>(keep)));
}

}  // namespace

bool isVoted(std::string_view votados, std::string_view id) {
  // Each "," ends an item; line ends and blanks before it separate ids too, so the id is the
  // item's last word ("5,\n17," and "5,\r\n17 ," hold 5 and 17).
  std::size_t start = 0;
  for (std::size_t comma; (comma = votados.find(',', start)) != std::string_view::npos; start = comma + 1) {
    std::size_t end = comma;
    while (end > start && isBlank(votados[end - 1])) --end;
    std::size_t word = end;
    while (word > start && !isBlank(votados[word - 1])) --word;
    if (votados.substr(word, end - word) == id) return true;
  }
  return false;  // text after the last "," is no id
}

std::size_t depth(std::string_view lugar) {
  std::size_t n = 1;
  for (std::size_t at = lugar.find(kSeparator); at != std::string_view::npos;
       at = lugar.find(kSeparator, at + kSeparator.size()))
    ++n;
  return n;
}

std::string newBreadcrumb(std::string_view carpeta, std::string_view titulo, std::string_view lugar,
                          std::string_view mark) {
  if (carpeta.empty() || carpeta == "1") return "";
  if (carpeta == "0") {
    std::size_t last = lugar.rfind(kSeparator);
    if (last != std::string_view::npos) return std::string(lugar.substr(0, last));
    return std::string(titulo);
  }
  if (carpeta == "-1" || carpeta == "-2" || carpeta == "-3") return std::string(titulo);
  if (titulo == lugar) return std::string(lugar);
  if (contains(titulo, mark)) return std::string(mark) + std::string(carpeta) + "]";
  if (!titulo.empty()) return std::string(lugar) + std::string(kSeparator) + std::string(titulo);
  return std::string(lugar);
}

std::string formateatitulo(std::string_view texto) {
  std::string plain;
  for (char c : texto)
    if (c != '<' && c != '>') plain += c;
  std::string shown = strings::replaceAll(plain, kSeparator, " >> ");
  if (characterCount(shown) <= 1) return shown;
  return " :: " + shown;
}

std::string titleLine(const TitleParts& p, const Translate& tr) {
  return titleLine(p, tr, [](std::string_view lugar) { return formateatitulo(lugar); });
}

std::string titleLine(const TitleParts& p, const Translate& tr,
                      const std::function<std::string(std::string_view)>& shown) {
  std::string anadido, cinicio;
  if (!p.home && p.folders > 0) anadido += " :: " + std::to_string(p.folders) + " " + tr("Folder(s)");
  if (!p.home && p.files > 0) {
    anadido += " :: " + std::to_string(p.files) + " " + tr("File(s)");
    std::string dscc;
    if (p.order.empty()) dscc = N_("Latest Downloads");
    else if (p.order == "likes") dscc = N_("Top Rated");
    else if (p.order == "descargas") dscc = N_("Top Downloads");
    else if (p.order == "nombre") dscc = N_("Name of download");
    if (!dscc.empty()) anadido += " | " + tr("by") + " " + tr(dscc);
  }
  if (p.home) {
    cinicio = " " + tr("Home");
    std::string label = p.order == "likes" ? N_("Top Rated") : p.order == "descargas" ? N_("Top Downloads") : N_("Recent Downloads");
    anadido = " :: " + tr(label);
  }
  std::string ertit = " " + cinicio + shown(p.breadcrumb) + anadido;
  std::string_view stripped = stripText(ertit);
  if (stripped.substr(0, 2) == "::") return std::string(stripped.substr(2));
  return ertit;
}

std::string shortTitle(std::string_view titulo) {
  constexpr long long kLimit = 69;
  if (characterCount(titulo) <= kLimit) return std::string(titulo);
  std::string_view first = titulo;
  std::string suffix;
  long long limit = kLimit;
  std::size_t bar = titulo.find(" | ");
  if (bar != std::string_view::npos) {
    std::string_view rest = titulo.substr(bar + 3);
    std::size_t next = rest.find(" | ");  // parts after the second are dropped
    first = titulo.substr(0, bar);
    suffix = " | " + std::string(next == std::string_view::npos ? rest : rest.substr(0, next));
    limit = kLimit - characterCount(suffix);
  }
  return std::string(leftCharacters(first, limit)) + "..." + suffix;
}

long long barLength(long long likes) { return std::clamp(likes, 3LL, kBarWidth); }

std::string noOpenPli(std::string_view text) { return strings::replaceAll(text, "openPLI", "Enigma2"); }

std::string_view rowHelp(std::string_view id) {
  if (id == "retry") return N_("Press [OK] to retry");
  if (id == "-1") return N_("Press [OK] to go Home");
  if (id == "-2") return N_("Press [OK] to obtain the list of categories");
  if (id == "0") return N_("Press [OK] to go back");
  if (id == "-3") return N_("Press [OK] to go openPLI plugins/extensions download options");
  return N_("Press [OK] for go to selected item");
}

}  // namespace kvz
