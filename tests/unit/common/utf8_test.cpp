#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "utf8.hpp"

namespace {

using utf8::Char;

struct FirstCase {
  std::string_view text;
  char32_t code;
  std::size_t size;
  Char::Kind kind;
};

// The first character of each text, as the interpreter's decoder reads it: a good character, or
// one U+FFFD for the maximal bad part that starts the text.
TEST(Utf8Decode, OneCharacterOrTheMaximalBadPart) {
  const char32_t R = utf8::kReplacement;
  const FirstCase cases[] = {
      {"a", 'a', 1, Char::Good},
      {std::string_view("\0", 1), 0, 1, Char::Good},
      {"\xc3\xa9x", 0xE9, 2, Char::Good},
      {"\xe2\x82\xac", 0x20AC, 3, Char::Good},
      {"\xed\x9f\xbf", 0xD7FF, 3, Char::Good},           // the last before the surrogates
      {"\xee\x80\x80", 0xE000, 3, Char::Good},           // the first after them
      {"\xf0\x9f\x98\x80", 0x1F600, 4, Char::Good},
      {"\xf4\x8f\xbf\xbf", 0x10FFFF, 4, Char::Good},
      // bytes that start nothing
      {"\x80", R, 1, Char::Bad}, {"\xbf", R, 1, Char::Bad}, {"\xc0\xaf", R, 1, Char::Bad},
      {"\xc1\xbf", R, 1, Char::Bad}, {"\xf5\x80\x80\x80", R, 1, Char::Bad}, {"\xff", R, 1, Char::Bad},
      // overlong forms, surrogates and past U+10FFFF: the lead byte alone is the bad part
      {"\xe0\x80\xaf", R, 1, Char::Bad}, {"\xe0\x9f\xbf", R, 1, Char::Bad}, {"\xf0\x8f\xbf\xbf", R, 1, Char::Bad},
      {"\xed\xa0\x80", R, 1, Char::Bad}, {"\xed\xbf\xbf", R, 1, Char::Bad}, {"\xf4\x90\x80\x80", R, 1, Char::Bad},
      // broken off by a byte that continues nothing: the good start is one bad part
      {"\xc3\x28", R, 1, Char::Bad}, {"\xe2\x28\xa1", R, 1, Char::Bad}, {"\xe2\x82" "A", R, 2, Char::Bad},
      {"\xf0\x9f\x98" "A", R, 3, Char::Bad},
      // the text ends inside a sequence
      {"\xc3", R, 1, Char::Cut}, {"\xe2\x80", R, 2, Char::Cut}, {"\xf0\x9f\x98", R, 3, Char::Cut},
  };
  for (const auto& c : cases) {
    Char got = utf8::decode(c.text);
    std::string shown = testing::PrintToString(std::string(c.text));
    EXPECT_EQ(got.code, c.code) << shown;
    EXPECT_EQ(got.size, c.size) << shown;
    EXPECT_EQ(got.kind, c.kind) << shown;
  }
}

struct TextCase {
  std::string_view text;
  bool valid;
  std::size_t count;  // characters, as the text shows once decoded with replacement
};

TEST(Utf8Text, ValidAndCountedAsTheInterpreterDecodes) {
  const TextCase cases[] = {
      {"", true, 0}, {"abc", true, 3}, {"cpu0", true, 4}, {"caf\xc3\xa9", true, 4}, {"\xe2\x82\xac", true, 1},
      {"\xc3\xa9", true, 1}, {"\xe2\x80\xa2", true, 1}, {"\xf0\x9f\x98\x80", true, 1}, {"\xed\x9f\xbf", true, 1},
      {"\xf4\x8f\xbf\xbf", true, 1}, {std::string_view("a\0b", 3), true, 3}, {"a\xc3\xb1\xe2\x80\xa2", true, 3},
      // a stray continuation byte is one character, whichever counter is asked
      {"\x80", false, 1}, {"a\x80", false, 2}, {"\xe9", false, 1}, {"\xff", false, 1},
      {"\xc3", false, 1}, {"\xe2\x80", false, 1},                                   // cut at the end
      {"\xc0\xaf", false, 2}, {"\xc0\xb0", false, 2}, {"\xc1\xbf", false, 2},     // overlong
      {"\xe0\x80\xaf", false, 3}, {"\xe0\x9f\xbf", false, 3}, {"\xf0\x8f\xbf\xbf", false, 4},
      {"\xed\xa0\x80", false, 3}, {"\xed\xbf\xbf", false, 3},                     // surrogates
      {"\xf4\x90\x80\x80", false, 4}, {"\xf5\x80\x80\x80", false, 4},             // past U+10FFFF
      {"\xc3\x28", false, 2}, {"\xe2\x28\xa1", false, 3}, {"\xe2\x82" "A", false, 2},
      {"ok\xe2\x82", false, 3}, {"\xc3\xb1\x80\xc3\xb1", false, 3},
  };
  for (const auto& c : cases) {
    std::string shown = testing::PrintToString(std::string(c.text));
    EXPECT_EQ(utf8::valid(c.text), c.valid) << shown;
    EXPECT_EQ(utf8::count(c.text), c.count) << shown;
  }
}

TEST(Utf8Text, OffsetOfACharacter) {
  const std::string_view s = "a\xc3\xb1\xe2\x82\xac\x80z";  // a, ñ, €, a stray byte, z
  const std::size_t starts[] = {0, 1, 3, 6, 7, 8};
  for (std::size_t n = 0; n < std::size(starts); ++n) EXPECT_EQ(utf8::offset(s, n), starts[n]) << n;
  EXPECT_EQ(utf8::offset(s, 99), s.size());
  EXPECT_EQ(utf8::offset("", 0), 0u);
  EXPECT_EQ(utf8::offset("", 3), 0u);
  EXPECT_EQ(utf8::offset("\xe2\x82", 1), 2u);  // a cut end is one character
}

}  // namespace
