#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install.hpp"
#include "server.hpp"

using namespace kvz;

struct CommandCase {
  const char* name;
  const char* catego;
  const char* picon;
  const char* instalar;
  const char* rutapost;
};

TEST(CommandsFor, ArchiveOrPackageAndTarget) {
  const CommandCase cases[] = {
      {"tool.ipk", "3", "", "opkg install --force-overwrite '/tmp/tool.ipk'", "/tmp/post_install_veltro.sh"},
      {"skin.tar", "3", "", "tar -xvf '/tmp/skin.tar' -C '/'", "/tmp/post_install_veltro.sh"},
      {"p.kvz", "15", "/media/usb/picon/", "tar -xvzf '/tmp/p.kvz' -C '/media/usb/picon/'",
       "/media/usb/picon/tmp/post_install_veltro.sh"},
      // a picon folder chosen without its final "/"
      {"p.kvz", "15", "/media/hdd/picon", "tar -xvzf '/tmp/p.kvz' -C '/media/hdd/picon/'",
       "/media/hdd/picon/tmp/post_install_veltro.sh"},
      {"m.kvx", "6", "", "tar -xvf '/tmp/m.kvx' -C '/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/image/'",
       "/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/image/tmp/post_install_veltro.sh"},
      {"kvspin", "9", "", "tar -xvf '/tmp/kvspin' -C '/usr/share/enigma2/skin_default/spinner/'",
       "/usr/share/enigma2/skin_default/spinner/tmp/post_install_veltro.sh"},
      {"a.tar.gz", "3", "", "opkg install --force-overwrite '/tmp/a.tar.gz'", "/tmp/post_install_veltro.sh"},
  };
  for (const auto& c : cases) {
    Commands o = commandsFor("http://h/base/", c.name, c.catego, c.picon);
    EXPECT_EQ(o.install, c.instalar) << c.name;
    EXPECT_EQ(o.rutapost, c.rutapost) << c.name;
    EXPECT_EQ(o.local, std::string("/tmp/") + c.name);
  }
}

TEST(CommandsFor, HostileNameStaysOneWordAndOneAddress) {
  const std::string name = "a b'\"; rm -rf x| $(id) `id`.ipk";
  Commands o = commandsFor("http://h/base/", name, "3", "");
  EXPECT_EQ(o.download, "wget -T 10 -O " + shellQuote("/tmp/" + name) + " " +
                            shellQuote("http://h/base/descargas/a%20b%27%22%3B%20rm%20-rf%20x%7C%20%24%28id%29%20%60id%60.ipk"));
  // the pipeline runner splits the removal into exactly its two words
  EXPECT_EQ(splitStages(o.remove).size(), 1u);
  auto words = splitWords(o.remove);
  ASSERT_TRUE(words);
  EXPECT_EQ(*words, (std::vector<std::string>{"rm", "-f", "/tmp/" + name}));
  EXPECT_EQ(o.logLine, "opkg install --force-overwrite " + shellQuote("/tmp/a b'\"; rm -rf x| $(id) `id`") + "\n");
}

TEST(Marks, ProgressAndWaitTurnThroughTheirStages) {
  const std::string P = "Installing...", W = "...\n   Wait";
  std::string v = "x\n" + P + ">>>\n***";
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) seen.push_back((v = turnProgress(v, P)).substr(2, P.size() + 3));
  EXPECT_EQ(seen, (std::vector<std::string>{P + ">\n*", P + ">>\n", P + ">>>", P + ">\n*"}));
  std::string w = "out" + W + "...\n";
  std::vector<std::string> waits;
  for (int i = 0; i < 4; ++i) waits.push_back((w = turnWait(w, W)).substr(3));
  EXPECT_EQ(waits, (std::vector<std::string>{W + "\n", W + ".\n", W + "..\n", W + "...\n"}));
  EXPECT_EQ(turnProgress("none", P), "none");
  for (const char* tail : {"...\n", "..\n", ".\n", "\n"})
    EXPECT_EQ(closeMarks(P + ">>\nout" + W + tail + "end", P, "[OK]", W), P + "[OK]\nout" + kSkipMark + "end") << tail;
}

TEST(Chunks, IndentAndMask) {
  EXPECT_EQ(indent("a\nb\n"), "a\n   b\n   ");
  EXPECT_EQ(maskScript("sh /tmp/post_install_veltro.sh ok"), "sh /---------------------- ok");
}

TEST(LastCharacters, CountsCharactersNotBytes) {
  EXPECT_EQ(lastCharacters("abc\xC3\xB1\xC3\xB1", 3), "c\xC3\xB1\xC3\xB1");
  EXPECT_EQ(lastCharacters("ab", 400), "ab");
  EXPECT_EQ(lastCharacters("", 5), "");
}

TEST(Outcome, WarningWhenTheViewHoldsErrors) {
  Translate tr = [](const std::string& s) { return s; };
  Outcome ok = outcome("...\nProcess finished\n", true, tr);
  EXPECT_EQ(ok.timeout, 10);
  EXPECT_EQ(ok.box, "Installation Completed\nPlugins and Extensions list has been reloaded, but you may need restart GUI!");
  EXPECT_EQ(ok.help, ok.box);
  Outcome bad = outcome("x Process finished with some ERRORS", false, tr);
  EXPECT_EQ(bad.timeout, 40);
  const std::string note = "\nInstallation log created in: /tmp/dwn_install_veltro.log";
  EXPECT_EQ(bad.help, "Process finished!!\nWARNING: Some ERRORS are detected." + note);
  EXPECT_EQ(bad.box, "Process finished!!\nWARNING: Some ERRORS are detected. Check the installation log for more information." + note);
}

struct DecodeCase {
  std::vector<std::string> chunks;
  std::string expected;
};

TEST(DecodeUtf8, SplitCharactersJoinAndBadBytesAreReplaced) {
  const std::string R = "\xEF\xBF\xBD";
  const DecodeCase cases[] = {
      {{"a\xC3", "\xB1" "b"}, "a\xC3\xB1" "b"},                 // split two-byte character
      {{"\xE2", "\x82", "\xAC"}, "\xE2\x82\xAC"},               // split over three chunks
      {{"\xF0\x9F", "\x98\x80!"}, "\xF0\x9F\x98\x80!"},
      {{"a\xFF" "b"}, "a" + R + "b"},
      {{"\xC3(", "x"}, R + "(x"},                               // a lead byte without its follower
      {{"\xE0\x80\x80"}, R + R + R},                            // overlong form
      {{"\xED\xA0\x80"}, R + R + R},                            // surrogate
      {{"\xE2\x82" "A"}, R + "A"},                              // maximal bad part: one mark
      {{"ok\xE2\x82"}, "ok" + R},                               // cut short at the very end
  };
  for (const auto& c : cases) {
    std::string pending, out;
    for (const auto& chunk : c.chunks) out += decodeUtf8(pending, chunk);
    out += decodeUtf8(pending, "", true);
    EXPECT_EQ(out, c.expected);
    EXPECT_TRUE(pending.empty());
  }
  std::string pending;
  EXPECT_EQ(decodeUtf8(pending, "a\xC3"), "a");
  EXPECT_EQ(pending, "\xC3");
}

TEST(IsOverdue, StrictlyPastTheLimit) {
  EXPECT_FALSE(isOverdue(1000, 1200, 2200));
  EXPECT_TRUE(isOverdue(1000, 1200, 2201));
}
