#include "browser.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using kvz::TitleParts;

const std::string kMarca = "Search of [";
const std::string kCats = "<Categories>";

struct VotedCase {
  const char* votados;
  const char* id;
  bool voted;
};

TEST(Voted, MatchesWholeIdsOnly) {
  const VotedCase cases[] = {
      {"112,5,", "12", false},  // a plain substring test would say yes
      {"112,5,", "112", true},
      {"112,5,", "5", true},
      {"112,5,", "11", false},
      {"12,", "12", true},
      {"", "12", false},
      {"7,12", "12", false},      // no "," after it: not a recorded vote
      {"7,12,\n", "12", true},    // a trailing line break is not an id
      {"5,\n17,", "17", true},     // line ends and blanks separate ids as "," does
      {"5,\r\n17,\r\n", "17", true},
      {"5,\r\n17,\r\n", "5", true},
      {"5, 17 ,", "17", true},
      {"5\n17,", "17", true},
      {"5\n17,", "5", false},     // no "," follows it
      {"5,\n117,", "17", false},  // still whole ids only
  };
  for (const auto& c : cases) EXPECT_EQ(kvz::isVoted(c.votados, c.id), c.voted) << c.votados << " / " << c.id;
}

struct CrumbCase {
  const char* carpeta;
  const char* titulo;
  std::string lugar;
  std::string expected;
};

TEST(Breadcrumb, RulesInOrder) {
  const CrumbCase cases[] = {
      {"", "anything", "A/*/B", ""},
      {"1", "x", "A", ""},
      {"0", "", kCats + "/*/Skins/*/HD", kCats + "/*/Skins"},
      {"0", "", "A/*/Skins/*/Skins", "A/*/Skins"},
      {"0", "", "A/*/Bx/*/B", "A/*/Bx"},  // a segment ending like the removed one stays whole
      {"0", "T", "NoSeparator", "T"},
      {"-1", "Home", "A/*/B", "Home"},
      {"-2", kCats.c_str(), "Search of [abc]", kCats},
      {"-3", "Enigma2 downloads", "", "Enigma2 downloads"},
      {"7", "Skins", "Skins", "Skins"},  // reload keeps the breadcrumb
      {"abc", "Search of [abc]", "", "Search of [abc]"},
      {"abcd", "Search of [abc]", "", "Search of [abcd]"},  // the term comes from the id
      {"7", "Skins", kCats, kCats + "/*/Skins"},
      {"7", "", kCats, kCats},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kvz::newBreadcrumb(c.carpeta, c.titulo, c.lugar, kMarca), c.expected) << c.carpeta << " " << c.titulo;
}

TEST(Breadcrumb, DepthCountsSegments) {
  EXPECT_EQ(kvz::depth(""), 1u);
  EXPECT_EQ(kvz::depth(kCats), 1u);
  EXPECT_EQ(kvz::depth("a/*/b/*/c"), 3u);
  EXPECT_EQ(kvz::depth("a/*/b/*/c/*/d"), 4u);
}

TEST(Breadcrumb, Formatting) {
  EXPECT_EQ(kvz::formateatitulo(""), "");
  EXPECT_EQ(kvz::formateatitulo("<x>"), "x");
  EXPECT_EQ(kvz::formateatitulo("\xc3\xb1"), "\xc3\xb1");  // one character, two bytes
  EXPECT_EQ(kvz::formateatitulo(kCats), " :: Categories");
  EXPECT_EQ(kvz::formateatitulo(kCats + "/*/Skins/*/HD"), " :: Categories >> Skins >> HD");
}

std::string same(const std::string& s) { return s; }

TEST(TitleLine, ComposesCountsAndSort) {
  struct Case {
    TitleParts page;
    const char* expected;
  };
  const std::string skins = kCats + "/*/Skins", skinsNbsp = skins + "\xc2\xa0";
  const Case cases[] = {
      {{true, 0, 25, "", ""}, "  Home :: Recent Downloads"},
      {{true, 0, 25, "nombre", ""}, "  Home :: Recent Downloads"},
      {{true, 0, 25, "likes", ""}, "  Home :: Top Rated"},
      {{false, 2, 14, "likes", skins}, " Categories >> Skins :: 2 Folder(s) :: 14 File(s) | by Top Rated"},
      {{false, 0, 5, "", "Search of [abc]"}, " Search of [abc] :: 5 File(s) | by Latest Downloads"},
      {{false, 12, 0, "likes", kCats}, " Categories :: 12 Folder(s)"},
      {{false, 0, 3, "nombre", kCats}, " Categories :: 3 File(s) | by Name of download"},
      {{false, 0, 3, "other", kCats}, " Categories :: 3 File(s)"},
      {{false, 0, 0, "", ""}, " "},
      // stripped as the host's strip() does: a no-break space at either end goes too
      {{false, 0, 0, "", skinsNbsp}, " Categories >> Skins"},
      {{false, 3, 0, "", "\xc2\xa0"}, " 3 Folder(s)"},
  };
  for (const auto& c : cases) EXPECT_EQ(kvz::titleLine(c.page, same), c.expected);
}

TEST(TitleLine, BreadcrumbShownByTheGivenFormatter) {
  auto marked = [](std::string_view l) { return "[" + std::string(l) + "]"; };
  EXPECT_EQ(kvz::titleLine({false, 1, 0, "", kCats}, same, marked), " [<Categories>] :: 1 Folder(s)");
}

TEST(TitleLine, TranslatesEachPiece) {
  auto upper = [](const std::string& s) {
    std::string u = s;
    for (auto& ch : u) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return u;
  };
  EXPECT_EQ(kvz::titleLine({false, 1, 2, "descargas", "X"}, upper), " X :: 1 FOLDER(S) :: 2 FILE(S) | BY TOP DOWNLOADS");
}

TEST(RowTitle, Shortening) {
  const std::string a69(69, 'a'), a70(70, 'a');
  EXPECT_EQ(kvz::shortTitle(a69), a69);
  EXPECT_EQ(kvz::shortTitle(a70), a69 + "...");
  // 75 characters: first part, " | ", 5 characters: suffix of 8, first part cut to 61.
  const std::string first(67, 'f');
  EXPECT_EQ(kvz::shortTitle(first + " | 12345"), std::string(61, 'f') + "... | 12345");
  EXPECT_EQ(kvz::shortTitle(first + " | two | three"), std::string(63, 'f') + "... | two");
  // A suffix of 80 characters: limit -11 drops the first part's last 11 characters.
  const std::string s77(77, 's');
  EXPECT_EQ(kvz::shortTitle(std::string(15, 'f') + " | " + s77), std::string(4, 'f') + "... | " + s77);
  EXPECT_EQ(kvz::shortTitle("ff | " + s77), "... | " + s77);
  EXPECT_EQ(kvz::shortTitle(std::string(10, 'f') + " | " + std::string(66, 's')), "... | " + std::string(66, 's'));
  // Characters, not bytes: 70 two-byte letters are cut to 69 of them.
  std::string enes;
  for (int i = 0; i < 70; ++i) enes += "\xc3\xb1";
  EXPECT_EQ(kvz::shortTitle(enes), enes.substr(0, 138) + "...");
}

TEST(RowNumbers, BarLength) {
  EXPECT_EQ(kvz::barLength(1), 3);
  EXPECT_EQ(kvz::barLength(50), 50);
  EXPECT_EQ(kvz::barLength(900), 176);
}

}  // namespace
