#include <gtest/gtest.h>

#include "../scratch.hpp"
#include "files.hpp"

using namespace kvz;

// The module's text files: UTF-8 with universal line ends, or nothing at all.
TEST(ReadTextFile, Utf8WithUniversalLineEndsOrNothing) {
  Scratch s;
  EXPECT_EQ(readTextFile(put(s / "lines", "a\r\nb\rc\n\xC3\xA9")), "a\nb\nc\n\xC3\xA9");
  EXPECT_EQ(readTextFile(put(s / "latin1", "caf\xE9")), std::nullopt);  // not UTF-8: unreadable
  EXPECT_EQ(readTextFile(put(s / "cut", "\xE2\x82")), std::nullopt);    // a character cut short
  EXPECT_EQ(readTextFile(s / "none"), std::nullopt);
  EXPECT_EQ(readTextFile(s.dir.string()), std::nullopt);                // a folder opens, then fails
}
