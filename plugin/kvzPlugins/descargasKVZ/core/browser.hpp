// Decisions of the catalogue browser that need no Python: the voted test, the breadcrumb and
// title line, and the numbers of the list rows. No Python types here.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "format.hpp"

namespace kvz {

// Whether `id` is one of the ids of a voted-ids text ("12,5,"): an id followed by ",", where
// line ends and blanks around an id separate it from the next as the "," does. Whole ids only:
// "112," does not make "12" voted. Every voted test of the module goes through here.
bool isVoted(std::string_view votados, std::string_view id);

// Breadcrumb segments are joined by this.
inline constexpr std::string_view kSeparator = "/*/";

// Number of segments of a breadcrumb; "" has one.
std::size_t depth(std::string_view lugar);

// The breadcrumb after a navigation to `carpeta` named `titulo`, from `lugar`. `mark` is the
// translated search marker ("Search of" + " [").
std::string newBreadcrumb(std::string_view carpeta, std::string_view titulo, std::string_view lugar,
                          std::string_view mark);

// Display text of a breadcrumb: no angle brackets, " >> " between segments, " :: " in front when
// longer than one character.
std::string formateatitulo(std::string_view texto);

// What the title line above the list is made of.
struct TitleParts {
  bool home;                    // the home page (page id "" or "1")
  long long folders;            // folder count of the page
  long long files;              // file count of the page
  std::string_view order;       // sort key: "", "likes", "descargas", "nombre"
  std::string_view breadcrumb;
};
std::string titleLine(const TitleParts& page, const Translate& tr);
// The same with the breadcrumb's display text made by `shown` (the screen's formateatitulo).
std::string titleLine(const TitleParts& page, const Translate& tr,
                      const std::function<std::string(std::string_view)>& shown);

// Title of a list row as drawn: at most 69 characters, a " | " suffix kept (see the row builder).
std::string shortTitle(std::string_view titulo);

// Length of the likes bar: one unit per like, between 3 and 176.
long long barLength(long long likes);
inline constexpr long long kBarWidth = 176;

// The host's software texts name the host image "Enigma2" in place of "openPLI".
std::string noOpenPli(std::string_view text);

// Help-line text (untranslated) for a row that is not an entry, by its id.
std::string_view rowHelp(std::string_view id);

}  // namespace kvz
