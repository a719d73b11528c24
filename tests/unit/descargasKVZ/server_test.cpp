#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "../scratch.hpp"
#include "server.hpp"

using namespace kvz;
using ::testing::ElementsAre;

TEST(WholeNumber, ReadsSignedDigitsThatFitIn64Bits) {
  struct Case { const char* text; std::optional<long long> want; };
  const Case cases[] = {
      {" 42 ", 42}, {"-7", -7}, {"+5", 5}, {"007", 7}, {"-0", 0},
      {"9223372036854775807", LLONG_MAX}, {"-9223372036854775808", LLONG_MIN},
      // too large to hold: no number, like any other text that is none
      {"9223372036854775808", std::nullopt}, {"-9223372036854775809", std::nullopt},
      {"123456789012345678901234567890", std::nullopt},
      {"", std::nullopt}, {"12.5", std::nullopt}, {"1e3", std::nullopt}, {"-", std::nullopt},
      {"+-1", std::nullopt}, {"1 2", std::nullopt}, {"x1", std::nullopt},
      {"\xc2\xa0" "42\xe2\x80\x83", 42},  // Unicode blanks around it, as the host's strip() takes them
      {"\xc2\xa0", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(wholeNumber(c.text), c.want) << c.text;
  EXPECT_EQ(wholeNumber(std::string(4301, '9')), std::nullopt);
}

TEST(WholeNumber, ItsFormOfAnySize) {
  for (const char* yes : {"42", " -7 ", "+5", "9223372036854775808", "\xc2\xa0" "1"})
    EXPECT_TRUE(isWholeNumber(yes)) << yes;
  for (const char* no : {"", "-", "+-1", "12.5", "1e3", "1 2", "x1"}) EXPECT_FALSE(isWholeNumber(no)) << no;
  EXPECT_TRUE(isWholeNumber(std::string(4301, '9')));
}

TEST(UpdatesQuery, FlagsAndStoredStamp) {
  UpdatesAsk ask{"kwm", "4.2", "en", true, true, std::string("01-02-2023 10:00:00"), "m 1", "7"};
  EXPECT_EQ(updatesQuery(ask),
            "usuario=kwm&version=4.2&idioma=en&titulos=1&simple=1&fecha=01-02-2023%2010%3A00%3A00&modelo=m%201&stamp=7");
  ask.simple = false;  // no simple flag and no stamp
  ask.titles = false;
  ask.language = "es";
  EXPECT_EQ(updatesQuery(ask), "usuario=kwm&version=4.2&modelo=m%201&stamp=7");
}

TEST(StampToSend, NeedsSevenCharactersAndDropsLineFeeds) {
  EXPECT_EQ(stampToSend("123456"), std::nullopt);
  EXPECT_EQ(stampToSend("12345\n"), std::nullopt);
  EXPECT_EQ(stampToSend("123456\n"), "123456");        // the line feed counts towards the seven
  EXPECT_EQ(stampToSend("ñññññññ"), "ñññññññ");        // characters, not bytes
  EXPECT_EQ(stampToSend("ññ"), std::nullopt);
}

TEST(SplitUpdateReply, StampCutAndRemoved) {
  struct Case { const char* reply; const char* text; std::optional<std::string> stamp; };
  const Case cases[] = {
      {"news .lastupdate[*01-02-2023 10:00:00*] more", "news  more", "01-02-2023 10:00:00"},
      {"news.lastupdate[*x*]", "news", std::nullopt},
      {"news.lastupdate[**]", "news", std::nullopt},
      {"plain news", "plain news", std::nullopt},
      // No end marker: the stamp runs to the end and nothing matches for removal.
      {"n.lastupdate[*12-03", "n.lastupdate[*12-03", "12-03"},
  };
  for (const auto& c : cases) {
    auto got = splitUpdateReply(c.reply);
    EXPECT_EQ(got.text, c.text) << c.reply;
    EXPECT_EQ(got.stamp, c.stamp) << c.reply;
  }
}

TEST(ParseModelInfo, FallbacksPerField) {
  struct Case { const char* text; const char* code; const char* name; };
  const Case cases[] = {
      {"[vx4]Veltro X4\nmore\n", "vx4", "Veltro X4"},
      {"[vx4]Veltro X4", "vx4", "Veltro X4"},          // no line break: to the end
      {"[vx4]Veltro]X4", "vx4", "Veltro"},              // up to a second "]"
      {"vx4]Veltro\n", "Generic receptor", "Veltro"},   // no "[": code falls back
      {"[vx4 Veltro\n", "vx4 Veltro\n", "NA"},          // no "]"
      {"[vx4]\n", "vx4", "NA"},
      {"[]Veltro\n", "Generic receptor", "Veltro"},
  };
  for (const auto& c : cases) {
    auto [code, name] = parseModelInfo(c.text);
    EXPECT_EQ(code, c.code) << c.text;
    EXPECT_EQ(name, c.name) << c.text;
  }
}

// The skin-list refresh against a scripted shell and file system.
const std::string kFolder = "/tmp/skin_list.Ab12Cd", kOwn = kFolder + "/skin_list.conf";

struct FakeSkinIo {
  std::vector<std::string> commands;
  std::map<std::string, int> status;  // exit status by command prefix
  std::map<std::string, bool> files;
  std::string downloaded = "a\n#end\n";
  bool unreadable = false;
  std::vector<std::string> moves;  // the refresh's folder renamed from and removed, in order

  SkinListIo io() {
    return {[this](const std::string& c) {
              commands.push_back(c);
              for (auto& [prefix, rc] : status)
                if (c.rfind(prefix, 0) == 0) return rc;
              return 0;
            },
            [this](const std::string& p) { return files[p]; },
            [this](const std::string&) {
              if (unreadable) throw std::runtime_error("unreadable");
              return downloaded;
            },
            [] { return 1700000000LL; },
            [] { return std::optional<std::string>(kFolder); },
            [this](const std::string& from, const std::string& to) {
              moves.push_back("rename " + from + " " + to);
              return true;
            },
            [this](const std::string& path) { moves.push_back("remove " + path); }};
  }
};

const std::string kRm = "rm -f /tmp/skin_list.conf";
const std::string kWget = "wget -P " + kFolder + "/ 'http://h/DescargasFirm/Veltro/screenshd/skin_list.conf';chmod 755 " + kOwn;
const std::string kInstalled = kSkinListInstalled;
const std::string kBackup = std::string(kSkinListBackup) + "1700000000";

// The staging name beside the list is this refresh's own, from its folder.
const std::string kFresh = kInstalled + ".new.Ab12Cd";
// The end of every refresh that made its folder: the download takes the place of the copy in
// /tmp when there is one, and the folder goes.
const std::vector<std::string> kPublished = {"rename " + kOwn + " /tmp/skin_list.conf", "remove " + kFolder};
const std::vector<std::string> kNothing = {"remove " + kFolder};

TEST(RefreshSkinList, CopiesABackupAndRenamesTheNewListOverTheOld) {
  FakeSkinIo fake;
  fake.files = {{kOwn, true}, {kInstalled, true}};
  refreshSkinList("http://h/DescargasFirm/Veltro/", fake.io());
  EXPECT_THAT(fake.commands, ElementsAre(kRm, kWget, "cp " + kInstalled + " " + kFresh, "mv " + kFresh + " " + kBackup,
                                         "cp " + kOwn + " " + kFresh, "mv " + kFresh + " " + kInstalled));
  EXPECT_EQ(fake.moves, kPublished);
}

TEST(RefreshSkinList, InstallsWithoutBackupWhenNoListYet) {
  FakeSkinIo fake;
  fake.files = {{kOwn, true}};
  fake.downloaded = "x #end inside a line";
  refreshSkinList("http://h/DescargasFirm/Veltro/", fake.io());
  EXPECT_THAT(fake.commands, ElementsAre(kRm, kWget, "cp " + kOwn + " " + kFresh, "mv " + kFresh + " " + kInstalled));
  EXPECT_EQ(fake.moves, kPublished);
}

TEST(RefreshSkinList, TouchesNothingForAMissingOrIncompleteDownload) {
  FakeSkinIo missing;
  missing.files = {{kInstalled, true}};
  refreshSkinList("http://h/DescargasFirm/Veltro/", missing.io());
  EXPECT_THAT(missing.commands, ElementsAre(kRm, kWget));
  EXPECT_EQ(missing.moves, kNothing);

  FakeSkinIo cut;
  cut.files = {{kOwn, true}, {kInstalled, true}};
  cut.downloaded = "a\nb\n#en";
  refreshSkinList("http://h/DescargasFirm/Veltro/", cut.io());
  EXPECT_THAT(cut.commands, ElementsAre(kRm, kWget));
  EXPECT_EQ(cut.moves, kPublished);  // kept in /tmp all the same, as the download always was

  FakeSkinIo unreadable;
  unreadable.files = {{kOwn, true}, {kInstalled, true}};
  unreadable.unreadable = true;
  EXPECT_THROW(refreshSkinList("http://h/DescargasFirm/Veltro/", unreadable.io()), std::runtime_error);
  EXPECT_THAT(unreadable.commands, ElementsAre(kRm, kWget));
  EXPECT_EQ(unreadable.moves, kPublished);
}

TEST(RefreshSkinList, NoFolderOfItsOwnNoDownload) {
  FakeSkinIo fake;
  auto io = fake.io();
  io.makeFolder = [] { return std::optional<std::string>(); };
  refreshSkinList("http://h/DescargasFirm/Veltro/", io);
  EXPECT_THAT(fake.commands, ElementsAre(kRm));
  EXPECT_TRUE(fake.moves.empty());
}

TEST(RefreshSkinList, AFailedStepLeavesTheListAndRemovesWhatItMade) {
  const std::string stageOld = "cp " + kInstalled + " " + kFresh, backup = "mv " + kFresh + " " + kBackup,
                    copy = "cp " + kOwn + " " + kFresh, rename = "mv " + kFresh + " " + kInstalled;
  const std::string dropFresh = "rm -f " + kFresh, dropBackup = "rm -f " + kBackup;
  struct Case { std::string failing; std::vector<std::string> after; };
  const Case cases[] = {
      {stageOld, {stageOld, dropFresh}},  // no backup made: another refresh's of the same second stays
      {backup, {stageOld, backup, dropFresh}},
      {copy, {stageOld, backup, copy, dropFresh, dropBackup}},
      {rename, {stageOld, backup, copy, rename, dropFresh, dropBackup}},
  };
  for (const auto& c : cases) {
    FakeSkinIo fake;
    fake.files = {{kOwn, true}, {kInstalled, true}};
    fake.status = {{c.failing, 1}};
    refreshSkinList("http://h/DescargasFirm/Veltro/", fake.io());
    std::vector<std::string> want = {kRm, kWget};
    want.insert(want.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(fake.commands, want) << c.failing;
    EXPECT_EQ(fake.moves, kPublished) << c.failing;
  }
}

TEST(RefreshSkinList, QuotesTheBaseAddressForTheShell) {
  FakeSkinIo fake;
  refreshSkinList("http://h/it's/", fake.io());
  EXPECT_EQ(fake.commands.at(1),
            "wget -P " + kFolder + "/ 'http://h/it'\\''s/screenshd/skin_list.conf';chmod 755 " + kOwn);
}

TEST(SplitStages, CutsOnlyAtBarBlankOutsideQuotes) {
  struct Case { const char* orden; std::vector<std::string> want; };
  const Case cases[] = {
      {"a | b", {"a ", "b"}},
      {"a |b", {"a |b"}},
      {"a|b", {"a|b"}},
      {"a || b", {"a |", "b"}},
      {"cat 'x| y' | wc", {"cat 'x| y' ", "wc"}},
      {"cat \"x| y\" | wc", {"cat \"x| y\" ", "wc"}},
      {"cat \"x\\\"| y\"", {"cat \"x\\\"| y\""}},   // an escaped quote does not close the word
      {"cat x\\| y", {"cat x\\| y"}},             // an escaped bar is a plain character
      {"cat 'open| y", {"cat 'open| y"}},         // unclosed: one stage, which then fails to split
      {"", {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitStages(c.orden), c.want) << c.orden;
}

TEST(SplitWords, PosixRulesWithNothingExpanded) {
  using Words = std::optional<std::vector<std::string>>;
  struct Case { const char* stage; Words want; };
  const Case cases[] = {
      {"ls  -l\t/tmp", Words({"ls", "-l", "/tmp"})},
      {"echo 'a b' \"c d\" e\\ f", Words({"echo", "a b", "c d", "e f"})},
      {"echo '' x", Words({"echo", "", "x"})},
      {"echo \"a\\\"b\\$c\\x\"", Words({"echo", "a\"b$c\\x"})},
      {"echo 'it'\\''s'", Words({"echo", "it's"})},
      {"echo $HOME *.png #c > f", Words({"echo", "$HOME", "*.png", "#c", ">", "f"})},
      {"", Words(std::vector<std::string>{})},
      {"echo 'open", std::nullopt},
      {"echo \"open", std::nullopt},
      {"echo x\\", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(splitWords(c.stage), c.want) << c.stage;
}

TEST(RunPipeline, JoinsStagesAndStopsAtFailures) {
  auto r = runPipeline("  printf 'a\\nb\\n' | tr a x  ");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.output, "x\nb\n");

  auto bad = runPipeline("printf 'one\\ntwo\\n\\377\\nfour\\n'");
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.output, "one\ntwo\n");

  for (const char* failing : {"", "no-such-program-xyz", "echo a |  | cat", "echo 'open"})
    EXPECT_FALSE(runPipeline(failing).ok) << failing;
}

TEST(RunPipeline, WordWithNulStartsNothing) {
  // Cut at the NUL, the word would name another file: /tmp/x for /tmp/x<NUL>.ipk.
  Scratch s;
  const std::string kept = put(s / "x", "keep");
  using namespace std::string_literals;
  for (const std::string& orden : {"rm -f '"s + kept + "\0.ipk'"s, "rm -f "s + kept + "\0"s,
                                   "r\0m -f "s + kept, "printf a | rm -f "s + kept + "\0"s}) {
    auto r = runPipeline(orden);
    EXPECT_FALSE(r.ok) << orden;
    EXPECT_EQ(r.output, "") << orden;
    EXPECT_TRUE(std::filesystem::exists(kept)) << orden;
  }
}
