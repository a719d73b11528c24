#include <gtest/gtest.h>

#include <string>

#include "util.hpp"

using namespace vsi;

TEST(Utf8, StrictAsTheHostDecodes) {
  struct Case { std::string_view text; bool valid; };
  const Case cases[] = {
      {"", true}, {"cpu0", true}, {"\xc3\xa9", true}, {"\xe2\x80\xa2", true}, {"\xf0\x9f\x98\x80", true},
      {"\xed\x9f\xbf", true}, {"\xf4\x8f\xbf\xbf", true}, {std::string_view("a\0b", 3), true},
      {"\xe9", false}, {"\x80", false}, {"\xc3", false}, {"\xe2\x80", false},          // cut or stray
      {"\xc0\xb0", false}, {"\xc1\xbf", false}, {"\xe0\x9f\xbf", false}, {"\xf0\x8f\xbf\xbf", false},  // overlong
      {"\xed\xa0\x80", false}, {"\xed\xbf\xbf", false},                                // surrogates
      {"\xf4\x90\x80\x80", false}, {"\xf5\x80\x80\x80", false}, {"\xff", false},     // beyond U+10FFFF
      {"\xc3\x28", false}, {"\xe2\x28\xa1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isUtf8(c.text), c.valid) << testing::PrintToString(std::string(c.text));
}
