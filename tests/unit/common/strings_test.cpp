#include <gtest/gtest.h>

#include "strings.hpp"

TEST(ReplaceAll, LeftToRightNeverInWhatWasPutIn) {
  struct Case { const char *text, *what, *with, *want; };
  const Case cases[] = {
      {"IP: [1, 2]", ",", ".", "IP: [1. 2]"},
      {"$1$10", "$1", "7", "770"},    // the longer marker is cut by the shorter one
      {"aaa", "aa", "b", "ba"},       // from the left, each text once
      {"ab", "a", "aa", "aab"},       // what was put in is not searched again
      {"abc", "", "x", "abc"},        // an empty `what` changes nothing
      {"", "a", "b", ""},
      {"GStreamer 1.22 (GIT)", "(GIT)", "", "GStreamer 1.22 "},
  };
  for (const auto& c : cases) EXPECT_EQ(strings::replaceAll(c.text, c.what, c.with), c.want) << c.text;
}
