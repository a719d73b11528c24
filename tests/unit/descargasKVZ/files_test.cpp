#include <gtest/gtest.h>

#include "../scratch.hpp"
#include "files.hpp"

using namespace kvz;

TEST(IsSafeName, OnlyOnePlainFileNameInsideTmp) {
  for (const char* good : {"a.ipk", "x y;$(rm).tar", "..a", "a..", "it's| z.kvz", "shot.png", "a b'c;d.jpg", "..."})
    EXPECT_TRUE(isSafeName(good)) << good;
  for (std::string bad : {std::string(""), std::string("."), std::string(".."), std::string("../x.ipk"),
                          std::string("a/b.tar"), std::string("/etc"), std::string("a\0b.ipk", 7)})
    EXPECT_FALSE(isSafeName(bad)) << bad;
}

// The module's text files: UTF-8 with universal line ends, or nothing at all.
TEST(ReadTextFile, Utf8WithUniversalLineEndsOrNothing) {
  Scratch s;
  EXPECT_EQ(readTextFile(put(s / "lines", "a\r\nb\rc\n\xC3\xA9")), "a\nb\nc\n\xC3\xA9");
  EXPECT_EQ(readTextFile(put(s / "latin1", "caf\xE9")), std::nullopt);  // not UTF-8: unreadable
  EXPECT_EQ(readTextFile(put(s / "cut", "\xE2\x82")), std::nullopt);    // a character cut short
  EXPECT_EQ(readTextFile(s / "none"), std::nullopt);
  EXPECT_EQ(readTextFile(s.dir.string()), std::nullopt);                // a folder opens, then fails
}

// The installed names: lines of 3 characters or more at any line end; a line that is not UTF-8
// is passed over, the others stay.
TEST(ListFiles, InstalledNamesLineByLine) {
  EXPECT_EQ(installedNames("ab\nabc\n\nabcd\r\n"), (std::vector<std::string>{"abc", "abcd"}));
  EXPECT_EQ(installedNames("one\rcaf\xE9-tool\r\n\xC3\xB1\xC3\xB1\xC3\xB1\nlast"),
            (std::vector<std::string>{"one", "\xC3\xB1\xC3\xB1\xC3\xB1", "last"}));
  EXPECT_EQ(installedNames(""), std::vector<std::string>{});
}

TEST(ListFiles, VotedTextKeepsWhatDecodes) {
  EXPECT_EQ(votedText("55,66,\r\n77,"), "55,66,\n77,");
  EXPECT_EQ(votedText("55,\xE9,66,7\xE9"), "55,66,");  // the item that is not UTF-8 goes, with its ","
  EXPECT_EQ(votedText("\xFF,"), "");
}

struct AddCase {
  List list;
  std::string held, item, want;
};

// What the file held stays byte for byte; the item follows, apart from a last line without end.
TEST(ListFiles, AddKeepsEveryByteTheFileHeld) {
  const AddCase cases[] = {
      {List::kVoted, "55,66,\xE9,77,", "101,", "55,66,\xE9,77,101,"},
      {List::kVoted, "5,\r\n", "17,", "5,\r\n17,"},
      {List::kVoted, "5, ", "17,", "5, 17,"},
      {List::kVoted, "55,66,77", "101,", "55,66,77\n101,"},  // a cut id stays apart
      {List::kVoted, "", "101,", "101,"},
      {List::kInstalled, "ab\nold\r\ncaf\xE9", "tool", "ab\nold\r\ncaf\xE9\ntool\n"},
      {List::kInstalled, "old\r", "tool", "old\rtool\n"},
      {List::kInstalled, "tool\r\nother", "tool", "tool\r\nother"},  // listed already: untouched
  };
  for (const auto& c : cases) {
    Scratch s;
    std::string path = put(s / "list", c.held);
    auto done = appendToList(path, c.list, c.item, "unused");
    EXPECT_TRUE(done.saved) << c.held;
    EXPECT_EQ(get(path), c.want) << c.held;
    EXPECT_EQ(done.content, c.want) << c.held;
  }
}

TEST(ListFiles, AddWritesTheWholeListOnlyWhereThereIsNoFile) {
  Scratch s;
  auto done = appendToList(s / "none", List::kInstalled, "tool", "abc\ntool\n");
  EXPECT_TRUE(done.saved);
  EXPECT_EQ(get(s / "none"), "abc\ntool\n");
  // A folder at the path reads as nothing, yet is there: it is never replaced.
  std::filesystem::create_directory(s / "dir");
  done = appendToList(s / "dir", List::kVoted, "101,", "101,");
  EXPECT_FALSE(done.saved);
  EXPECT_FALSE(done.content);
  EXPECT_TRUE(std::filesystem::is_directory(s / "dir"));
}
