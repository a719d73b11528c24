/*
 * Checks how an update text becomes timed slides. buildSlides puts the given header first, cuts
 * the text into entries and writes a group name, as "[*name*] ", in front of the first entry that
 * follows it. viewSlide takes such a slide apart again into group and text, and slideSeconds turns
 * a slide's length into seconds.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "slides.hpp"

using namespace kvz;
using Slides = std::vector<std::string>;

const std::string H = "HEADER";

struct SlidesCase {
  const char* name;
  std::string text;
  Slides want;  // after the header slide
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SlidesCase; without it a failure would print the row as raw bytes.
void PrintTo(const SlidesCase& c, std::ostream* os) {
  *os << c.name << " (the header and " << c.want.size() << " more)";
}

class BuildSlides : public testing::TestWithParam<SlidesCase> {};

TEST_P(BuildSlides, CutsTheUpdateText) {
  Slides want{H};
  want.insert(want.end(), GetParam().want.begin(), GetParam().want.end());
  EXPECT_EQ(buildSlides(GetParam().text, H), want);
}

// A star among the first five characters makes a line a header: "abcd*xyz" has it at index 4 and
// names the group "xyz", "abcde*xyz" has it at index 5 and stays an entry. The name runs to the
// next star or to the end of the line. Six dashes inside a line drop it, the four in "e----1" do
// not.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildSlides,
    testing::Values(
        SlidesCase{"empty", "", {}},
        SlidesCase{"only_skipped_lines", "abc\n-------------\n\n   \t\n12345", {}},
        SlidesCase{"length_counted_after_strip", "  12345  \n  123456  \r", {"123456"}},
        SlidesCase{"separator_inside_a_line", "abc------def\nplain entry", {"plain entry"}},
        SlidesCase{"star_as_fifth_character_is_a_header", "abcd*xyz\nentry one", {"[*xyz*] entry one"}},
        SlidesCase{"star_as_sixth_character_is_an_entry", "abcde*xyz", {"abcde*xyz"}},
        SlidesCase{"header_with_two_stars", "**Plugins**\nentry one", {"[**] entry one"}},
        SlidesCase{"header_name_between_stars", "== *Skins* ==\nentry one\nentry two",
                   {"[*Skins*] entry one", "entry two"}},
        SlidesCase{"later_header_replaces_unused_one", "*Group one\n*Group two\nentry one",
                   {"[*Group two*] entry one"}},
        SlidesCase{"multibyte_characters_count_once", "ñññññ\nññññññ\nabcñ*grupo\nentrada",
                   {"ññññññ", "[*grupo*] entrada"}},
        SlidesCase{"eight_entries_at_most",
                   "entry 1\nentry 2\nentry 3\nentry 4\nentry 5\nentry 6\nentry 7\nentry 8\nentry 9",
                   {"entry 1", "entry 2", "entry 3", "entry 4", "entry 5", "entry 6", "entry 7", "entry 8"}},
        SlidesCase{"header_after_the_eighth_entry_unused",
                   "e----1\ne----2\ne----3\ne----4\ne----5\ne----6\ne----7\ne----8\n*Late\nentry 9",
                   {"e----1", "e----2", "e----3", "e----4", "e----5", "e----6", "e----7", "e----8"}}),
    [](const auto& info) { return std::string(info.param.name); });

// An absent group and an empty one differ: "plain entry" gives nullopt, "[**] entry" gives "". The
// marker need not open the slide, and text before it lands in neither part.
TEST(ViewSlide, GroupAndText) {
  struct {
    const char* slide;
    std::optional<std::string> group;
    const char* text;
  } cases[] = {
      {"plain entry", std::nullopt, "plain entry"},
      {"[*Skins*] entry one", "Skins", "entry one"},
      {"[**] entry", "", "entry"},
      {"entry with [*odd*] inside", "odd", "inside"},
      {"[*no close", "no close", ""},          // no "*] ": nothing to show
      {"[*A*] x *] y", "A", "x "},             // a second "*] " ends the text
  };
  for (const auto& c : cases) {
    SlideView v = viewSlide(c.slide);
    EXPECT_EQ(v.group, c.group) << c.slide;
    EXPECT_EQ(v.text, c.text) << c.slide;
  }
}

// The values fit 6 seconds plus one for each full 8 characters: 50 / 8 = 6, so 12. Eight "ñ" take
// 16 bytes in UTF-8, which would give 8 if bytes were counted.
TEST(SlideSeconds, HeaderFixedOthersByLength) {
  EXPECT_EQ(slideSeconds(true, std::string(200, 'x')), 8);
  EXPECT_EQ(slideSeconds(false, ""), 6);
  EXPECT_EQ(slideSeconds(false, std::string(7, 'x')), 6);
  EXPECT_EQ(slideSeconds(false, std::string(50, 'x')), 12);
  EXPECT_EQ(slideSeconds(false, "ññññññññ"), 7);  // characters, not bytes
}
