#include <gtest/gtest.h>

#include "text.hpp"

using namespace kvz;

TEST(DevStrTm, CutsBetweenMarkers) {
  struct Case { const char* text; const char* start; const char* end; const char* want; };
  const Case cases[] = {
      {"abc", "x", "y", ""},                               // start marker absent
      {"a[b", "[", "]", "b"},                              // end marker absent: the rest
      {"a[b[c]", "[", "]", "b"},                           // ends before a second start marker
      {"a[b]c[d]", "[", "", "b]c"},                        // empty end: up to the next start
      {"x[]y", "[", "]", ""},                              // end right after start
      {"abc", "", "]", ""},                                // empty start marker
      {"*one*two*", "*", "", "one"},
  };
  for (const auto& c : cases) EXPECT_EQ(devStrTm(c.text, c.start, c.end), c.want) << c.text;
}

TEST(DevDato, ReadsFields) {
  const std::string rec = ".nombre:|:Picons:|:.nlikes:|::|:.tail:|:open";
  EXPECT_EQ(devDato(rec, "nombre"), "Picons");
  EXPECT_EQ(devDato(rec, "nlikes"), "");    // empty value
  EXPECT_EQ(devDato(rec, "missing"), "");   // missing field reads alike
  EXPECT_EQ(devDato(rec, "tail"), "open");  // last field without its closing marker
  // A field whose start marker stands twice: the text between the two, cut at ":|:".
  EXPECT_EQ(devDato(".a:|:one.a:|:two:|:", "a"), "one");
  EXPECT_EQ(devDato(".categorias:|:x:|:y:|:.categoriasfin:|:", "categorias", ":|:.categoriasfin"), "x:|:y");
}

TEST(UnframeReply, Markers) {
  struct Case { const char* reply; std::optional<std::string> want; };
  const Case cases[] = {
      {"text\n[*ok*]", "text"},
      {"a\n[*ok*]b\n[*ok*]", "ab"},
      {"[*ok*]text", "[*ok*]text"},   // no line break before it: kept
      {"\n[*ok*]", ""},               // exactly the trailer: the empty text
      {"text", std::nullopt},          // no success marker
      {"[*error*]\n[*ok*]", std::nullopt},
      {"[*err\n[*ok*]or*]", std::nullopt},  // the error marker counts once the trailers are gone
  };
  for (const auto& c : cases) EXPECT_EQ(unframeReply(c.reply), c.want) << c.reply;
}

TEST(DecodeCp1252, MapsHighBytesAndRefusesUndefinedOnes) {
  EXPECT_EQ(decodeCp1252("caf\xe9 \x80 \x99"), "caf\xc3\xa9 \xe2\x82\xac \xe2\x84\xa2");
  for (char undefined : {'\x81', '\x8d', '\x8f', '\x90', '\x9d'})
    EXPECT_EQ(decodeCp1252(std::string("a") + undefined), std::nullopt);
}

TEST(QuoteValue, KeepsOnlyUnreservedBytes) {
  EXPECT_EQ(quoteValue("kwm7391q-1.0_~"), "kwm7391q-1.0_~");
  EXPECT_EQ(quoteValue("VERSION NA"), "VERSION%20NA");
  EXPECT_EQ(quoteValue("a&b=c?d#e/f+"), "a%26b%3Dc%3Fd%23e%2Ff%2B");
  EXPECT_EQ(quoteValue("\xc3\xb1"), "%C3%B1");
}

TEST(FillSkinTitle, EscapesTheTitle) {
  EXPECT_EQ(fillSkinTitle("<screen title=\"%s\"/>", "A & B <\"x\">"),
            "<screen title=\"A &amp; B &lt;&quot;x&quot;&gt;\"/>");
  EXPECT_EQ(fillSkinTitle("<screen title=\"fixed\"/>", "x"), "<screen title=\"fixed\"/>");
}

// What the host's str.strip() takes away: ASCII and Unicode white space, nothing else.
TEST(StripText, AsTheHostStrips) {
  EXPECT_EQ(kvz::stripText(" \t\n x y \r\f"), "x y");
  EXPECT_EQ(kvz::stripText("\xc2\xa0" "x" "\xe2\x80\x83" "\xe3\x80\x80"), "x");  // no-break, em and ideographic spaces
  EXPECT_EQ(kvz::stripText("\x1c" "x" "\xc2\x85"), "x");
  EXPECT_EQ(kvz::stripText("\xe2\x80\x8b" "x"), "\xe2\x80\x8b" "x");  // a zero-width space is no white space
  EXPECT_EQ(kvz::stripText("\xc3\xb1"), "\xc3\xb1");
  EXPECT_EQ(kvz::stripText("\xc2\xa0\xc2\xa0"), "");
  EXPECT_EQ(kvz::stripText("\xC2\xA0 a b \xE3\x80\x80\t"), "a b");
  EXPECT_EQ(kvz::stripText(" \n "), "");
}
