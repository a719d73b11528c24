#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "details.hpp"

using namespace kvz;

namespace {

// One scripted try: a reply text, no reply, or an error.
struct Try {
  enum Kind { Text, None, Throw } kind;
  const char* text = "";
};

std::optional<std::string> runTries(const std::vector<Try>& script, int& made) {
  made = 0;
  return askDetails([&]() -> std::optional<std::string> {
    const Try& t = script.at(made++);
    if (t.kind == Try::Throw) throw std::runtime_error("request broke");
    if (t.kind == Try::None) return std::nullopt;
    return std::string(t.text);
  });
}

// Output of a shell line with `wget` and `chmod` replaced by functions that print their words.
std::string wordsOf(const std::string& line, int wgetStatus) {
  std::string prefix = "wget() { printf 'wget'; for a; do printf ' [%s]' \"$a\"; done; echo; return " +
                       std::to_string(wgetStatus) + "; }; chmod() { printf 'chmod'; for a; do printf ' [%s]' \"$a\"; done; echo; }; ";
  std::string cmd = prefix + line;
  std::string quoted = "'";
  for (char c : cmd) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  FILE* p = popen(("/bin/sh -c " + quoted).c_str(), "r");
  std::string out;
  char buf[256];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

}  // namespace

TEST(DetailsRequest, TriesUntilALongEnoughText) {
  struct Case {
    std::vector<Try> script;
    std::optional<std::string> want;
    int tries;
  };
  const Case cases[] = {
      {{{Try::Text, "details"}}, "details", 1},
      {{{Try::None}, {Try::Text, "abc"}}, "abc", 2},
      // the last try counts: a short text first, then two failures, gives nothing
      {{{Try::Text, "ok"}, {Try::None}, {Try::None}}, std::nullopt, 3},
      {{{Try::Text, "ok"}, {Try::Text, ""}, {Try::Text, "no"}}, "no", 3},
      {{{Try::None}, {Try::Throw}}, std::nullopt, 2},
      // length in characters: two accented letters are two, not four bytes
      {{{Try::Text, "\xc3\xb1\xc3\xb1"}, {Try::Text, "\xc3\xb1\xc3\xb1\xc3\xb1"}}, "\xc3\xb1\xc3\xb1\xc3\xb1", 2},
  };
  for (const auto& c : cases) {
    int made = 0;
    EXPECT_EQ(runTries(c.script, made), c.want);
    EXPECT_EQ(made, c.tries);
  }
}

TEST(DetailsRequest, EntryIdIsEncoded) {
  EXPECT_EQ(detailsQuery("kwm7391q", "12"), "usuario=kwm7391q&plugin=12");
  EXPECT_EQ(detailsQuery("kwm7391q", "12&like=1 #"), "usuario=kwm7391q&plugin=12%26like%3D1%20%23");
}

TEST(PictureName, OnlyPlainNamesInsideTmp) {
  struct Case { std::string value, name; };
  const Case cases[] = {
      {"shot.png", "shot.png"}, {"sh,ot.png", "shot.png"}, {"a b'c;d.jpg", "a b'c;d.jpg"},
      {"", ""}, {",", ""}, {".", ""}, {"..", ""}, {".,.", ""}, {"../etc/passwd", ""}, {"x/y.png", ""},
      {std::string("a\0b.png", 7), ""}, {"...", "..."},
  };
  for (const auto& c : cases) EXPECT_EQ(replyPicture(c.value), c.name) << c.value;
}

TEST(PreviewLine, HostileNameStaysOneWordAndChmodOnlyAfterDownload) {
  const std::string name = "a b'c;d$(touch x)`id` #?\xc3\xb1.png";
  const std::string line = previewCommand("http://h/x/", name);
  const std::string wget = "wget [-O] [/tmp/" + name +
                           "] [http://h/x/capturas/a%20b%27c%3Bd%24%28touch%20x%29%60id%60%20%23%3F%C3%B1.png]\n";
  EXPECT_EQ(wordsOf(line, 0), wget + "chmod [755] [/tmp/" + name + "]\n");
  EXPECT_EQ(wordsOf(line, 8), wget);
  std::string rm = previewRemoval(previewPath(name));
  ASSERT_EQ(rm.rfind("rm ", 0), 0u);
  EXPECT_EQ(wordsOf("printf '[%s]' " + rm.substr(3), 0), "[-f][/tmp/" + name + "]");
}

TEST(LikesBar, OnePixelPerLikeUpTo300) {
  const std::pair<long long, long long> cases[] = {{-3, 0}, {0, 0}, {1, 1}, {7, 7}, {300, 300}, {450, 300}};
  for (auto [likes, width] : cases) EXPECT_EQ(likesWidth(likes), width) << likes;
}

TEST(DetailsText, LinesWithAndWithoutReply) {
  Translate tr = [](const std::string& s) { return s == "Category" ? std::string("Categoria") : s; };
  DetailsRow fila{"1.50 Kb (1536 bytes)", "Thursday, 01/February/2024", "1.234", "skin-a.tar"};
  const std::string rule(91, '-');
  const std::string rowLines =
      "Size of file: 1.50 Kb (1536 bytes)\nUpload Date: Thursday, 01/February/2024\nNumber of Downloads: 1.234\n"
      "File name: skin-a.tar\n";

  Details full{"Skins", "2.1", "es", "7.x", "all", "Line one\nLine two"};
  EXPECT_EQ(detailsText(fila, full, tr), "Categoria: Skins\n" + rowLines +
                                               "Version: 2.1\nLanguages: es\nCompatibility veltro: 7.x\nModels: all\n" +
                                               rule + "\nLine one\nLine two");
  EXPECT_EQ(detailsText(fila, Details{}, tr), "Categoria: \n" + rowLines +
                                                     "Languages: \nCompatibility veltro: \nModels: \n" + rule + "\n");
  EXPECT_EQ(detailsText(fila, std::nullopt, tr),
            rowLines + rule + "\nURL Request error. Check internet conection.\n"
                              "It is also possible that the download server is down, or that we are performing "
                              "maintenance tasks.");
}
