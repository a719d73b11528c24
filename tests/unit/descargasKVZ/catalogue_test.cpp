/*
 * Tests the catalogue client from the query string, through parsing of the reply, to the page that
 * devUrlContenido answers with. The first tests call catalogueQuery and parseCatalogue directly.
 * The later ones hand devUrlContenido a FakeModule, whose fields set the caches, sort order,
 * language and server reply, and whose `events` and `queries` record what the call did. Small
 * builders produce reply lines and the rows expected from them, so their default values have to
 * agree.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "catalogue.hpp"

using namespace kvz;
using ::testing::ElementsAre;

namespace kvz {
// Lets gtest show a cell's value when rows differ. It has to stand in the namespace of Field,
// since gtest finds PrintTo by argument-dependent lookup.
void PrintTo(const Field& f, std::ostream* os) {
  if (f.kind == Field::Text) *os << '"' << f.text << '"';
  else if (f.kind == Field::Number) *os << f.number;
  else *os << "None";
}
}  // namespace kvz

TEST(CatalogueQuery, PartsInOrderAndEncoded) {
  // One ask is altered step by step, so values set earlier carry over: the "likes" order given for
  // the category is still in the search query. An empty order leaves `ordenar` out.
  CatalogueAsk ask{"kwm", "VERSION NA", CatalogueAsk::Target::Home, "", "en", "", "Box 1", "100"};
  EXPECT_EQ(catalogueQuery(ask), "usuario=kwm&version=VERSION%20NA&idioma=en&modelo=Box%201&stamp=100");

  ask.target = CatalogueAsk::Target::Category;
  ask.folder = "12";
  ask.order = "likes";
  // With "es" the query has no `idioma` part at all; "en" is sent.
  ask.language = "es";
  EXPECT_EQ(catalogueQuery(ask), "usuario=kwm&version=VERSION%20NA&categoria=12&ordenar=likes&modelo=Box%201&stamp=100");

  ask.target = CatalogueAsk::Target::Search;
  // The term holds the query's own separators, which must arrive as %26 and %3D or they would
  // split it into extra parameters. The ñ is encoded byte by byte, as %C3%B1.
  ask.folder = "a&b=c ñ";
  ask.language = "en";
  EXPECT_EQ(catalogueQuery(ask),
            "usuario=kwm&version=VERSION%20NA&buscar=a%26b%3Dc%20%C3%B1&idioma=en&ordenar=likes&modelo=Box%201&stamp=100");
}

// Fields before `.categorias` and after `categoriasfin2` must not become records, hence the decoy
// ids in the first and last lines. In between, a line needs at least 6 characters to count,
// measured in characters and not bytes.
TEST(ParseCatalogue, ReadsBothSectionsLineByLine) {
  const std::string reply =
      "head .id:|:ignored:|:\n"
      ".categorias:|:\n"
      ".id:|:3:|:.nombre:|:Skins:|:.numero:|:12:|:\n"
      "short\n"                                       // 5 characters: no record
      "\xc3\xa9\xc3\xa9\xc3\xa9\n"                    // 3 characters in 6 bytes: no record
      "\xe2\x82\xac\xe2\x82\xac\n"                    // 2 characters in 6 bytes: no record
      "xxxxxx\n"                                      // 6 characters: a record without fields
      ":|:.categoriasfin:|:\n"
      ".nombre:|:Pic:|:.id:|:9:|:.carpeta:|:Picons:|:.archivo:|:p.tar:|:.fecha:|:01-02-2023:|:"
      ".ndescargas:|:5:|:.tamano:|: 42 :|:.idcat:|:15:|:.nlikes:|:3_0:|:\r\n"
      ".id:|:10:|:.tamano:|:12.5:|:\n"
      "\xc3\xb1\xc3\xb1\xc3\xb1\xc3\xb1\xc3\xb1\n"    // 5 characters in 10 bytes: no record
      ".id:|:11:|:.tamano:|:9223372036854775808:|:\n"
      "categoriasfin2:|: trailing .id:|:99:|:";
  auto parsed = parseCatalogue(reply);
  // Two folders: the Skins line and "xxxxxx", which is long enough to be a record but sets no
  // field.
  ASSERT_EQ(parsed.folders.size(), 2u);
  EXPECT_EQ(parsed.folders[0].id, "3");
  EXPECT_EQ(parsed.folders[0].nombre, "Skins");
  EXPECT_EQ(parsed.folders[0].numero, "12");
  EXPECT_EQ(parsed.folders[1].nombre, "");
  ASSERT_EQ(parsed.files.size(), 3u);
  const auto& f = parsed.files[0];
  EXPECT_EQ(f.archivo, "p.tar");
  EXPECT_EQ(f.idcat, "15");
  EXPECT_EQ(f.fecha, "01-02-2023");
  // Kept as the text received, with no attempt to read it as a number.
  EXPECT_EQ(f.nlikes, "3_0");
  EXPECT_EQ(f.ndescargas, "5");
  // The blanks around " 42 " are ignored.
  EXPECT_EQ(f.size(), 42);
  EXPECT_EQ(f.title(true), "Pic | Picons");
  EXPECT_EQ(f.title(false), "Pic");
  // "12.5" is no whole number, so the size falls back to 0; a field absent from the line stays
  // empty.
  EXPECT_EQ(parsed.files[1].size(), 0);
  EXPECT_EQ(parsed.files[1].nlikes, "");
  // The value is 2^63, one more than a signed 64-bit integer can represent.
  EXPECT_EQ(parsed.files[2].size(), 0);  // too large to hold

  auto empty = parseCatalogue("nothing here");
  EXPECT_TRUE(empty.folders.empty());
  EXPECT_TRUE(empty.files.empty());
}

// ---- devUrlContenido against a fake module ----

namespace {

using From = PageAnswer::From;

// The module as the page sees it: its caches, its translation, and a server that answers every
// request with `reply` (nothing: the request failed).
struct FakeModule final : CatalogueIo {
  // These flags are what the cache queries answer. A page fetched by the call does not set them; a
  // test reads the new caches from the PageAnswer.
  bool home = false, categories = false;
  std::string order, lang = "en";
  std::map<std::string, std::string> translations;
  // The default reply has no section markers, so the request succeeds but yields no folders and no
  // files.
  std::optional<std::string> reply = std::string("nothing");
  // `events` keeps drops and fetches in one list, so a test can also check that the drop came
  // before the fetch.
  std::vector<std::string> queries, events;

  std::string tr(const std::string& t) override {
    auto it = translations.find(t);
    return it == translations.end() ? t : it->second;
  }
  // Upper-cases the translation, not the raw name. The cast to unsigned char is needed because
  // toupper is undefined for negative values, which UTF-8 bytes are where char is signed.
  std::string sortKey(const std::string& name) override {
    std::string key = tr(name);
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
  }
  std::string sortOrder() override { return order; }
  bool homeCached() override { return home; }
  bool categoriesCached() override { return categories; }
  // Clears the home flag alone; the category cache survives, which the forced category case relies
  // on.
  void dropHomeCache() override {
    events.push_back("drop");
    home = false;
  }
  std::string model() override { return "vx 4"; }
  std::string user() override { return "kwm"; }
  std::string version() override { return "8.3"; }
  std::string language() override { return lang; }
  std::string stamp() override { return "100"; }
  // Records the request before answering, so a failed one (no reply) shows up in `events` and
  // `queries` too.
  std::optional<std::string> fetch(const std::string& query) override {
    events.push_back("fetch");
    queries.push_back(query);
    return reply;
  }
};

std::string folderLine(const std::string& id, const std::string& nombre, const std::string& numero = "1") {
  return ".id:|:" + id + ":|:.nombre:|:" + nombre + ":|:.numero:|:" + numero + ":|:";
}
// The fixed values here reappear in fileRow: idcat 4 becomes the cell "a4", and the date, 2 likes
// and 9 downloads are copied there. Change both together.
std::string fileLine(const std::string& id, const std::string& nombre, const std::string& tamano = "100") {
  return ".id:|:" + id + ":|:.nombre:|:" + nombre + ":|:.carpeta:|:Skins:|:.archivo:|:f.tar:|:.fecha:|:01-02-2023:|:"
         ".ndescargas:|:9:|:.tamano:|:" + tamano + ":|:.idcat:|:4:|:.nlikes:|:2:|:";
}
// Puts the folder lines and file lines between the same markers the parsing test uses. Lines are
// taken as given, so a test can slip in malformed ones.
std::string replyOf(const std::vector<std::string>& folders, const std::vector<std::string>& files) {
  std::string r = ".categorias:|:\n";
  for (const auto& f : folders) r += f + "\n";
  r += ":|:.categoriasfin:|:\n";
  for (const auto& f : files) r += f + "\n";
  return r + "categoriasfin2:|:";
}

const Row kHome = navigationRow("<Home>", "-1"), kBack = navigationRow("<Back>", "0"),
          kCategories = navigationRow("<Categories>", "-2"), kHost = navigationRow("<Enigma2 downloads>", "-3");

// The "1" matches the default `numero` of folderLine; a folder line with another number needs its
// own expected row.
Row folderRow(const std::string& id, const std::string& nombre) { return navigationRow(nombre, id, "1"); }
Row fileRow(const std::string& id, const std::string& title, long long size = 100) {
  return {"f.tar", "a4", id, title, size, "01-02-2023", "2", 0LL, "9"};
}

// Takes the first cell, which holds the name in navigation and folder rows; in a file row it is
// the archive, such as "f.tar".
std::vector<std::string> names(const std::vector<Row>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r[0].text);
  return out;
}

struct MemoryCase {
  const char* name;
  std::string page, breadcrumb;
  bool forced, home, categories;
  From from;
  std::vector<std::string> events;  // what the call did to the module
};

// Makes gtest describe a failing case by its name instead of dumping the bytes of the struct.
void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }

class PagesFromMemory : public testing::TestWithParam<MemoryCase> {};

// The reply has both sections but no records, so a case that does reach the server still gets a
// page and ends as From::Rows, not From::Nothing.
TEST_P(PagesFromMemory, AnswerWithoutTheServerInTheirOrder) {
  const MemoryCase& c = GetParam();
  FakeModule io;
  io.home = c.home;
  io.categories = c.categories;
  io.reply = replyOf({}, {});
  EXPECT_EQ(devUrlContenido(c.page, c.breadcrumb, c.forced, io).from, c.from);
  EXPECT_EQ(io.events, c.events);
}

// Each page id with the caches as a call finds them: where the page comes from, and what the call
// did to the module on the way.
INSTANTIATE_TEST_SUITE_P(
    Cases, PagesFromMemory,
    testing::Values(
        // the home page, whichever of its ids is asked for
        MemoryCase{"home_cached", "", "", false, true, true, From::HomeCache, {}},
        MemoryCase{"home_as_1", "1", "", false, true, false, From::HomeCache, {}},
        MemoryCase{"home_as_minus_1", "-1", "", false, true, false, From::HomeCache, {}},
        MemoryCase{"home_not_cached", "", "", false, false, true, From::Rows, {"fetch"}},
        MemoryCase{"home_forced", "", "", true, true, true, From::Rows, {"drop", "fetch"}},
        // the category list; a forced one drops the home cache and still comes from memory
        MemoryCase{"categories_cached", "-2", "<Categories>", false, true, true, From::CategoryCache, {}},
        MemoryCase{"categories_forced", "-2", "<Categories>", true, true, true, From::CategoryCache, {"drop"}},
        MemoryCase{"categories_not_cached", "-2", "<Categories>", false, true, false, From::Rows, {"fetch"}},
        // the back step: the category list from one segment, the saved page from two
        MemoryCase{"back_one_segment", "0", "<Categories>", false, false, true, From::CategoryCache, {}},
        MemoryCase{"back_one_segment_nothing_cached", "0", "<Categories>", false, false, false, From::Rows, {"fetch"}},
        MemoryCase{"back_two_segments", "0", "<Categories>/*/Skins", false, true, true, From::BackPage, {}},
        // the host-downloads page is built here; a forced call for any page drops the home cache
        MemoryCase{"host_downloads", "-3", "x", false, true, true, From::Rows, {}},
        MemoryCase{"host_downloads_forced", "-3", "x", true, true, true, From::Rows, {"drop"}},
        MemoryCase{"folder_forced", "7", "Skins", true, true, true, From::Rows, {"drop", "fetch"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct QueryCase {
  std::string page, breadcrumb, order, lang, sent;  // `sent`: what stands between version and model
};

// Page "0" is read through its breadcrumb: under "Search of [0]" it is a search for the text 0,
// under "Skins" it asks for category 0, as no category list is cached.
TEST(CataloguePage, AsksForThePageInTheQuery) {
  const QueryCase cases[] = {
      {"", "", "", "en", "idioma=en&"},
      {"", "", "nombre", "en", "idioma=en&"},  // never name order on the home page
      {"1", "", "likes", "es", "ordenar=likes&"},
      {"12", "Skins/*/HD", "nombre", "es", "categoria=12&ordenar=nombre&"},
      {"a b", "Search of [a b]", "likes", "en", "buscar=a%20b&idioma=en&ordenar=likes&"},
      {"0", "Search of [0]", "", "es", "buscar=0&"},
      {"0", "Skins", "", "en", "categoria=0&idioma=en&"},
  };
  for (const auto& c : cases) {
    // A fresh module for each case, since ElementsAre with one element also demands that exactly
    // one query was sent.
    FakeModule io;
    io.order = c.order;
    io.lang = c.lang;
    devUrlContenido(c.page, c.breadcrumb, false, io);
    EXPECT_THAT(io.queries, ElementsAre("usuario=kwm&version=8.3&" + c.sent + "modelo=vx%204&stamp=100")) << c.page;
  }
}

TEST(CataloguePage, HomePageFillsTheCachesWithFixedCounts) {
  FakeModule io;
  io.reply = replyOf({folderLine("3", "beta"), folderLine("1", "Alpha"), folderLine("2", "ALPHA")},
                     {fileLine("10", "One", " 42 "), fileLine("11", "Two")});
  PageAnswer page = devUrlContenido("", "", false, io);
  ASSERT_EQ(page.from, From::Rows);
  EXPECT_EQ(page.counts.folders, 4);  // the folders and the Home row of the category list
  EXPECT_EQ(page.counts.files, 2);
  EXPECT_THAT(page.rows, ElementsAre(kCategories, kHost, fileRow("10", "One | Skins", 42), fileRow("11", "Two | Skins")));
  ASSERT_TRUE(page.caches);
  // The home counts are constants: 25 files are stored although this reply held two.
  EXPECT_EQ(page.caches->home.folders, 0);
  EXPECT_EQ(page.caches->home.files, 25);
  // Counts the three folders without the Home row, unlike the page's own count of 4.
  EXPECT_EQ(page.caches->categories.folders, 3);
  EXPECT_EQ(page.caches->categories.files, 0);
  // Equal keys keep the reply's order; "<" sorts before letters.
  EXPECT_THAT(page.caches->categoryRows,
              ElementsAre(kHome, folderRow("1", "Alpha"), folderRow("2", "ALPHA"), folderRow("3", "beta")));
}

TEST(CataloguePage, EmptyHomeReply) {
  FakeModule io;
  io.reply = "nothing";
  PageAnswer page = devUrlContenido("", "", false, io);
  // The 1 is the Home row of the category list added to zero folders; it does not count the two
  // navigation rows shown on the page.
  EXPECT_EQ(page.counts.folders, 1);
  EXPECT_EQ(page.counts.files, 0);
  EXPECT_THAT(page.rows, ElementsAre(kCategories, kHost));
  ASSERT_TRUE(page.caches);
  EXPECT_EQ(page.caches->categories.folders, 0);
  EXPECT_THAT(page.caches->categoryRows, ElementsAre(kHome));
}

TEST(CataloguePage, FolderAndSearchPagesLeadWithTheirNavigationRows) {
  FakeModule io;
  // "short" has 5 characters and is dropped, while "xxxxxx" and "123456" have 6 and become a
  // folder and a file without fields. That gives 3 folders and 3 files.
  io.reply = replyOf({folderLine("3", "beta"), folderLine("1", "Alpha"), "short", "xxxxxx"},
                     {fileLine("10", "One"), fileLine("11", "Two", "12.5"), "123456"});
  // The second cell is "a" followed by the category id, so an empty id leaves the bare "a".
  const Row none = {"", "a", "", "", 0LL, "", "", 0LL, ""};  // a record line without fields

  // Two breadcrumb segments bring the Back row, which, like the Home row, stays out of the folder
  // count.
  PageAnswer nested = devUrlContenido("5", "<Categories>/*/Skins", false, io);
  EXPECT_EQ(nested.counts.folders, 3);
  EXPECT_EQ(nested.counts.files, 3);
  EXPECT_THAT(nested.rows, ElementsAre(kHome, kBack, navigationRow("", "", ""), folderRow("1", "Alpha"),
                                       folderRow("3", "beta"), fileRow("10", "One"), fileRow("11", "Two", 0), none));
  EXPECT_FALSE(nested.caches);

  PageAnswer flat = devUrlContenido("5", "Skins", false, io);
  EXPECT_EQ(names(flat.rows)[1], "");  // no Back row: the nameless folder sorts first

  Row one = fileRow("10", "One | Skins"), two = fileRow("11", "Two | Skins", 0), bare = none;
  // Search results join name and folder with " | ", so a record lacking both shows the separator
  // alone.
  bare[3] = " | ";
  PageAnswer search = devUrlContenido("abc", "Search of [abc]", false, io);
  EXPECT_THAT(search.rows, ElementsAre(kHome, navigationRow("", "", ""), folderRow("1", "Alpha"),
                                       folderRow("3", "beta"), one, two, bare));
  EXPECT_FALSE(search.caches);
}

TEST(CataloguePage, FoldersSortByTheirTranslationAndKeepTheirNames) {
  FakeModule io;
  io.translations = {{"zeta", "Aaa"}, {"Home", "Inicio"}};
  io.reply = replyOf({folderLine("1", "beta"), folderLine("2", "zeta"), folderLine("3", "1st"), folderLine("4", "[x]")},
                     {});
  PageAnswer page = devUrlContenido("", "", false, io);
  ASSERT_TRUE(page.caches);
  // Order follows the upper-cased translations: "1ST", "<INICIO>", "AAA" (zeta), "BETA", "[X]". In
  // ASCII "[" comes after "Z" but before "a", so lower-case keys would move "[x]" ahead of zeta.
  // The Home row is sorted among the folders, and only its label is shown translated.
  EXPECT_THAT(names(page.caches->categoryRows), ElementsAre("1st", "<Inicio>", "zeta", "beta", "[x]"));
}

TEST(CataloguePage, HostDownloadsPageIsBuiltHere) {
  FakeModule io;
  PageAnswer page = devUrlContenido("-3", "x", false, io);
  // The two entries are counted, the Home row is not.
  EXPECT_EQ(page.counts.folders, 2);
  EXPECT_EQ(page.counts.files, 0);
  EXPECT_THAT(page.rows, ElementsAre(kHome, navigationRow("Enigma2 Downloads (Plugins/Extensions/Skins)", "opdwn", ""),
                                     navigationRow("Enigma2 Manage Plugins/Extensions", "opman", "")));
  EXPECT_FALSE(page.caches);
}

TEST(CataloguePage, AFailedRequestGivesNoPageAndKeepsTheDrop) {
  FakeModule io;
  io.home = io.categories = true;
  io.reply = std::nullopt;
  // An unforced failure leaves both caches as they were.
  EXPECT_EQ(devUrlContenido("5", "Skins", false, io).from, From::Nothing);
  EXPECT_TRUE(io.home);
  PageAnswer forced = devUrlContenido("", "", true, io);
  EXPECT_EQ(forced.from, From::Nothing);
  EXPECT_FALSE(forced.caches);
  // The drop happens before the request, so a failed forced call still loses the home cache, and
  // the next home page has to be fetched.
  EXPECT_FALSE(io.home);
  EXPECT_TRUE(io.categories);
}

}  // namespace
