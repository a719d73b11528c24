// The installation's step machine, driven tick by tick as the step timer and the console
// process would drive it, against a receiver whose files, clock and commands are a fake.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "install.hpp"
#include "strings.hpp"
#include "text.hpp"

using namespace kvz;

namespace {

const std::string kLong(55, '*'), kShort(34, '*');
const std::string kTimeout = "\n*************** TIMEOUT!!! *****************\n";
const std::string kFinished = "\nFinished :: Press [OK] or [EXIT] key to back, [YELLOW] key for restart GUI now.";
const std::string kNote = "\nInstallation log created in: /tmp/dwn_install_veltro.log";

// The receiver and the screen: files present, a settable clock, the commands in the order they
// ran (a shell "rm -f" of a quoted path removes that file), the log view and what was reported.
class FakeIo : public InstallIo {
 public:
  std::set<std::string> files;
  std::map<std::string, std::uint64_t> sizes;
  std::map<std::string, std::string> outputs;  // pipeline output by command line
  long long clock = 1000;     // the monotonic clock
  long long wallShift = 0;    // how far the wall clock has been set away from it
  bool startable = true, reloadable = true;
  std::optional<std::string> selected;

  std::vector<std::string> commands;
  std::vector<std::string> boxes;
  std::vector<std::string> recorded;
  std::string shown, helpLine, titleLine, log;
  int rearms = 0, reports = 0, counted = 0;

  std::string tr(const std::string& t) override { return t; }
  std::string humanize(std::uint64_t bytes) override { return std::to_string(bytes) + " B"; }
  long long now() override { return clock + wallShift; }
  long long monotonic() override { return clock; }
  bool exists(const std::string& path) override { return files.count(path) > 0; }
  std::optional<std::uint64_t> fileSize(const std::string& path) override {
    auto it = sizes.find(path);
    if (it == sizes.end()) return std::nullopt;
    return it->second;
  }
  void shell(const std::string& line) override {
    commands.push_back("shell " + line);
    for (auto it = files.begin(); it != files.end(); ++it)
      if (line == "rm -f " + shellQuote(*it)) {
        files.erase(it);
        break;
      }
  }
  std::string pipeline(const std::string& line) override {
    commands.push_back("pipeline " + line);
    return outputs[line];
  }
  bool start(const std::string& line) override {
    commands.push_back("start " + line);
    return startable;
  }
  void writeLog(const std::string& t, bool append) override { log = append ? log + t : t; }
  std::string view() override { return shown; }
  void show(const std::string& t) override { shown = t; }
  void lastPage() override {}
  void scrolls() override {}
  void help(const std::string& t) override { helpLine = t; }
  void title(const std::string& t) override { titleLine = t; }
  void rearm() override { ++rearms; }
  void errorBox(const std::string& t, const std::string& title) override {
    boxes.push_back("error [" + title + "] " + t);
  }
  void infoBox(const std::string& t, const std::string& title, int timeout) override {
    boxes.push_back("info " + std::to_string(timeout) + " [" + title + "] " + t);
  }
  std::optional<std::string> selectedFile() override { return selected; }
  void reportDownload() override { ++reports; }
  void recordInstalled(const std::string& name) override { recorded.push_back(name); }
  void countDownload() override { ++counted; }
  void reselect() override {}
  void showFinished() override {}
  bool reloadPlugins() override { return reloadable; }

  // The commands run since the last call.
  std::vector<std::string> ran() { return std::exchange(commands, {}); }
};

// One installation as the screen starts it: keys locked, first step, empty log.
struct Machine {
  State e;
  Entry en;
  FakeIo io;

  Machine(std::string archivo, std::string catego = "3", std::string picon = "") {
    e.paso = Step::AnnounceDownload;
    e.bloqueado = true;
    en.url = "http://h/base/";
    en.archivoipk = archivo;
    en.catego = catego;
    en.titulo = "Entry";
    en.lugar = " :: Home";
    en.picon = picon;
    en.tamano = 2048;
    en.sizeText = "2048 B";
    io.selected = archivo;
  }
  std::string local() const { return "/tmp/" + en.archivoipk; }

  // One tick; whether it armed the timer for the next one.
  bool tick() {
    int before = io.rearms;
    instalarok(e, en, io);
    return io.rearms == before + 1;
  }
  void output(std::string_view chunk) { dataAvail(e, chunk, io); }
  void end(long long rc) { runFinished(e, rc, io); }

  // Steps 1 and 2 and a download that ends well; the machine is then at the download check.
  void download() {
    tick();
    tick();
    io.ran();
    io.files.insert(local());
    end(0);
    tick();
  }
  // From the download check to the install command running.
  void startInstall() {
    tick();
    tick();
    tick();
    io.ran();
  }
};

std::string failureBlock(const std::string& shown) {
  return "\n\n" + kShort + "\nError downloading!!! " + shown + "\n" + kShort + "\nPress [OK] or [EXIT] key to back.";
}

// ---- the main road of each kind of entry ----

struct KindCase {
  const char* label;
  const char* archivo;
  const char* catego;
  const char* picon;
  const char* plain;     // the name without extension
  const char* install;   // the unpack or package command
  const char* post;      // where the post-install script is looked for
  bool spinner;          // the old wait pictures go first
};

void PrintTo(const KindCase& c, std::ostream* os) {
  *os << c.label << " (" << c.archivo << ", category " << c.catego << ")";
}

class MainRoad : public testing::TestWithParam<KindCase> {};

TEST_P(MainRoad, FromTheAnnouncementToTheResult) {
  const KindCase& c = GetParam();
  Machine m(c.archivo, c.catego, c.picon);
  const std::string local = m.local();

  ASSERT_TRUE(m.tick());
  EXPECT_EQ(m.e.paso, Step::StartDownload);
  EXPECT_EQ(m.io.shown, "\n\nDownloading [" + std::string(c.plain) + "] - 2048 B ...");
  EXPECT_EQ(m.io.titleLine, "Installing Entry |  :: Home");
  EXPECT_EQ(m.io.helpLine, "Please wait...");

  m.io.clock = 5000;
  ASSERT_TRUE(m.tick());
  EXPECT_EQ(m.e.paso, Step::WatchDownload);
  EXPECT_EQ(m.io.ran(), (std::vector<std::string>{
                            "shell rm -f " + shellQuote(local),
                            "start wget -T 10 -O " + shellQuote(local) + " " +
                                shellQuote("http://h/base/descargas/" + quoteValue(c.archivo))}));
  EXPECT_EQ(m.e.pinfoCmd, "*");
  EXPECT_EQ(m.e.t1, 5000);
  EXPECT_FALSE(m.e.terminado);

  m.output("saving\n");  // held aside, not shown
  m.io.files.insert(local);
  m.io.sizes[local] = 1024;
  ASSERT_TRUE(m.tick());
  EXPECT_EQ(m.io.shown, m.e.pinfo + "\n   -> 1024 B of 2048 B (50%)");
  m.end(0);
  EXPECT_EQ(m.e.pinfoCmd, "*saving\n   \nProcess finished");
  ASSERT_TRUE(m.tick());
  EXPECT_EQ(m.e.paso, Step::CheckDownload);
  EXPECT_EQ(m.io.shown, m.e.pinfo + "\n   -> 2048 B of 2048 B (100%)");

  ASSERT_TRUE(m.tick());
  EXPECT_EQ(m.e.paso, Step::AnnounceInstall);
  EXPECT_EQ(m.io.ran(), std::vector<std::string>{"pipeline chmod 755 " + shellQuote(local)});
  EXPECT_EQ(m.io.reports, 1);

  ASSERT_TRUE(m.tick());
  EXPECT_EQ(m.e.paso, Step::StartInstall);
  EXPECT_TRUE(m.io.shown.ends_with(" ...[COMPLETED]\n\nInstalling...>>>\n" + kLong + "\n"));

  m.io.files.insert(c.post);  // left by an earlier entry: it must not run for this one
  m.io.clock = 6000;
  ASSERT_TRUE(m.tick());
  EXPECT_EQ(m.e.paso, Step::WatchInstall);
  std::vector<std::string> started;
  if (c.spinner) started.push_back("shell rm -f '/usr/share/enigma2/skin_default/spinner/'wait*");
  started.push_back("shell rm -f " + shellQuote(c.post));
  started.push_back(std::string("start ") + c.install);
  EXPECT_EQ(m.io.ran(), started);
  EXPECT_EQ(m.io.log, strings::replaceAll(c.install, local, "/tmp/" + std::string(c.plain)) + "\n");
  EXPECT_EQ(m.e.t1, 6000);

  m.io.files.insert(c.post);  // this one comes with the entry
  m.io.outputs["sh " + shellQuote(c.post)] = "done";
  m.output("unpacked\n");
  ASSERT_TRUE(m.tick());
  EXPECT_EQ(m.e.paso, Step::WatchInstall);
  m.end(0);
  ASSERT_TRUE(m.tick());
  EXPECT_EQ(m.e.paso, Step::CloseOutput);
  ASSERT_TRUE(m.tick());
  EXPECT_EQ(m.e.paso, Step::Finish);

  EXPECT_FALSE(m.tick());
  EXPECT_EQ(m.e.paso, Step::Idle);
  EXPECT_FALSE(m.e.bloqueado);
  const std::string script = shellQuote(c.post);
  EXPECT_EQ(m.io.ran(), (std::vector<std::string>{"shell chmod 755 " + script, "pipeline sh " + script,
                                                  "shell rm -f " + script, "pipeline rm -f " + shellQuote(local),
                                                  "shell rm -f " + shellQuote(local)}));
  EXPECT_EQ(m.io.shown, "\n\nDownloading [" + std::string(c.plain) + "] - 2048 B ...[COMPLETED]\n\n" +
                            "Installing...[COMPLETED]\n" + kLong + "\n   unpacked\n   \nProcess finished\n" + kLong +
                            "\n\nFinish...[COMPLETED]\ndone\n" + kFinished);
  const std::string success =
      "Installation Completed\nPlugins and Extensions list has been reloaded, but you may need restart GUI!";
  EXPECT_EQ(m.io.helpLine, success);
  EXPECT_EQ(m.io.boxes, std::vector<std::string>{"info 10 [veltro Installation] " + success});
  EXPECT_EQ(m.io.recorded, std::vector<std::string>{c.plain});
  EXPECT_EQ(m.io.counted, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MainRoad,
    testing::Values(
        KindCase{"archive", "skin.tar", "3", "", "skin", "tar -xvf '/tmp/skin.tar' -C '/'",
                 "/tmp/post_install_veltro.sh", false},
        KindCase{"picons", "p.kvz", "15", "/media/usb/picon/", "p", "tar -xvzf '/tmp/p.kvz' -C '/media/usb/picon/'",
                 "/media/usb/picon/tmp/post_install_veltro.sh", false},
        KindCase{"menu_pictures", "m.kvz", "6", "", "m",
                 "tar -xvzf '/tmp/m.kvz' -C '/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/image/'",
                 "/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/image/tmp/post_install_veltro.sh", false},
        KindCase{"spinner", "s.tar", "9", "", "s",
                 "tar -xvf '/tmp/s.tar' -C '/usr/share/enigma2/skin_default/spinner/'",
                 "/usr/share/enigma2/skin_default/spinner/tmp/post_install_veltro.sh", true},
        KindCase{"package", "demo_1.0_all.ipk", "3", "", "demo_1.0_all",
                 "opkg install --force-overwrite '/tmp/demo_1.0_all.ipk'", "/tmp/post_install_veltro.sh", false}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- failures ----

// The download's failure: the block in the log, the error box, the keys unlocked, nothing
// recorded and the download gone.
void expectDownloadFailure(Machine& m, Step stays, const std::string& shown) {
  EXPECT_EQ(m.e.paso, stays);
  EXPECT_FALSE(m.e.bloqueado);
  EXPECT_TRUE(m.io.shown.ends_with(failureBlock(shown))) << m.io.shown;
  EXPECT_EQ(m.io.shown, m.e.pinfo);
  EXPECT_EQ(m.io.helpLine, " ");
  const std::string box = "error [veltro Installation] Error downloading!!!\n " + quitaextension(m.en.archivoipk);
  EXPECT_EQ(m.io.boxes, std::vector<std::string>{box});
  EXPECT_TRUE(m.io.recorded.empty());
  EXPECT_FALSE(m.io.files.count(m.local()));
}

TEST(Failures, DownloadThatFailsShowsItsOutputAndStops) {
  Machine m("tool.ipk");
  m.tick();
  m.tick();
  m.io.ran();
  m.output("404 Not Found\n");
  m.io.files.insert(m.local());  // a partial file
  m.end(8);
  EXPECT_EQ(m.e.paso, Step::CheckDownload);
  EXPECT_TRUE(m.e.terminado);
  EXPECT_EQ(m.io.ran(), std::vector<std::string>{"shell rm -f '/tmp/tool.ipk'"});
  EXPECT_TRUE(m.e.pinfo.ends_with(" ...\n*404 Not Found\n   "));
  EXPECT_FALSE(m.tick());
  expectDownloadFailure(m, Step::CheckDownload, "tool.ipk");
  EXPECT_EQ(m.io.reports, 0);
}

TEST(Failures, DownloadThatCannotStartFailsAtOnce) {
  Machine m("tool.ipk");
  m.io.startable = false;
  m.tick();
  EXPECT_TRUE(m.tick());
  EXPECT_EQ(m.e.paso, Step::CheckDownload);
  EXPECT_TRUE(m.e.terminado);
  EXPECT_FALSE(m.tick());
  expectDownloadFailure(m, Step::CheckDownload, "tool.ipk");
  EXPECT_EQ(m.io.reports, 0);
}

TEST(Failures, FileGoneBeforeTheInstallStopsThere) {
  Machine m("skin.tar");
  m.download();
  m.tick();
  m.tick();
  m.io.files.clear();
  m.io.ran();
  EXPECT_FALSE(m.tick());
  expectDownloadFailure(m, Step::StartInstall, "skin");
  EXPECT_EQ(m.io.ran(), std::vector<std::string>{"shell rm -f '/tmp/skin.tar'"});  // nothing started
}

TEST(Failures, NameThatIsNotOneFileRunsNothing) {
  for (const std::string& name : std::vector<std::string>{"", ".", "..", "../etc.ipk", "a/b.tar", {"a\0b.tar", 7}}) {
    Machine m(name);
    m.io.files.insert("/tmp/a/b.tar");
    m.tick();
    EXPECT_FALSE(m.tick()) << name;
    EXPECT_EQ(m.io.ran(), std::vector<std::string>{}) << name;
    EXPECT_EQ(m.e.paso, Step::CheckDownload);
    EXPECT_FALSE(m.e.bloqueado);
    EXPECT_TRUE(m.io.shown.ends_with(failureBlock(name))) << name;
    EXPECT_TRUE(m.io.files.count("/tmp/a/b.tar"));
  }
  // nor does the end of a command delete through such a name
  Machine m("../x");
  m.e.paso = Step::WatchDownload;
  m.end(1);
  EXPECT_EQ(m.io.ran(), std::vector<std::string>{});
}

// An install that fails, cannot start or runs out of time ends with the warning.
void expectWarning(Machine& m, const std::string& reloaded = "") {
  const std::string warning = "Process finished" + reloaded + "\nWARNING: Some ERRORS are detected.";
  EXPECT_EQ(m.e.paso, Step::Idle);
  EXPECT_FALSE(m.e.bloqueado);
  EXPECT_EQ(m.io.helpLine, warning + kNote);
  EXPECT_EQ(m.io.boxes, std::vector<std::string>{"info 40 [veltro Installation] " + warning +
                                                 " Check the installation log for more information." + kNote});
  EXPECT_TRUE(m.io.shown.ends_with("*\nProcess finished with some ERRORS\n" + kLong + "\n\nFinish...[COMPLETED]" +
                                   kFinished));
}

TEST(Failures, InstallThatFailsIsAWarning) {
  Machine m("broken.ipk");
  m.download();
  m.startInstall();
  m.end(1);
  m.tick();
  m.tick();
  EXPECT_FALSE(m.tick());
  expectWarning(m);
  EXPECT_EQ(m.io.reports, 1);  // the download itself counted
  EXPECT_EQ(m.io.recorded, std::vector<std::string>{"broken"});
}

TEST(Failures, InstallThatCannotStartIsAWarning) {
  Machine m("broken.ipk");
  m.download();
  m.tick();
  m.tick();
  m.io.startable = false;
  EXPECT_TRUE(m.tick());
  EXPECT_TRUE(m.e.terminado);
  EXPECT_EQ(m.e.paso, Step::WatchInstall);
  m.tick();
  m.tick();
  m.tick();
  expectWarning(m);
}

TEST(Failures, ReloadThatFailsMarksEitherResult) {
  Machine ok("skin.tar");
  ok.io.reloadable = false;
  ok.download();
  ok.startInstall();
  ok.end(0);
  ok.tick();
  ok.tick();
  ok.tick();
  EXPECT_EQ(ok.io.helpLine,
            "Installation Completed\nPlugins and Extensions list has been reloaded, but you may need restart GUI!!!");
  Machine bad("skin.tar");
  bad.io.reloadable = false;
  bad.download();
  bad.startInstall();
  bad.end(2);
  bad.tick();
  bad.tick();
  bad.tick();
  expectWarning(bad, "!!");
}

// ---- time-outs ----

struct TimeoutCase {
  const char* label;
  Step watching;
  long long limit;  // seconds
  bool ended;       // the command had ended, but the tick comes after the limit
};

void PrintTo(const TimeoutCase& c, std::ostream* os) {
  *os << c.label << " (paso " << static_cast<int>(c.watching) << ", " << c.limit << " s)";
}

class TimeOut : public testing::TestWithParam<TimeoutCase> {};

TEST_P(TimeOut, OnlyPastTheLimitAndAlwaysAFailure) {
  const TimeoutCase& c = GetParam();
  Machine m("slow.ipk");
  m.e.paso = c.watching;
  m.e.pinfo = "log";
  m.e.pinfoCmd = "*out";
  m.e.t1 = 1000;
  m.io.shown = "view";
  m.io.clock = 1000 + c.limit;
  m.io.files.insert(m.local());
  m.io.sizes[m.local()] = 1;
  m.en.tamano = 0;  // no progress line: the view shows only what the time-out adds
  EXPECT_TRUE(m.tick());
  EXPECT_EQ(m.e.paso, c.watching);
  EXPECT_EQ(m.io.shown, "view");

  m.e.terminado = c.ended;
  ++m.io.clock;
  EXPECT_TRUE(m.tick());
  EXPECT_EQ(m.io.shown, "view" + kTimeout);
  EXPECT_TRUE(m.e.terminado);
  if (c.watching == Step::WatchDownload) {
    EXPECT_EQ(m.e.paso, Step::CheckDownload);
    EXPECT_EQ(m.e.pinfo, "log\n*out");
    EXPECT_EQ(m.io.ran(), std::vector<std::string>{"shell rm -f '/tmp/slow.ipk'"});
    EXPECT_FALSE(m.tick());
    EXPECT_TRUE(m.io.shown.ends_with(failureBlock("slow.ipk")));
    EXPECT_EQ(m.io.shown.find("TIMEOUT"), std::string::npos);
  } else {
    EXPECT_EQ(m.e.paso, Step::CloseOutput);
    EXPECT_EQ(m.e.pinfoCmd, "*out\nProcess finished with some ERRORS");
    EXPECT_EQ(m.io.ran(), std::vector<std::string>{});
    m.tick();
    EXPECT_NE(m.e.pinfo.find(kTimeout), std::string::npos);  // the install's time-out stays in the log
    m.tick();
    EXPECT_EQ(m.io.boxes.size(), 1u);
    EXPECT_EQ(m.io.boxes[0].substr(0, 8), "info 40 ");
  }
}

INSTANTIATE_TEST_SUITE_P(Limits, TimeOut,
                         testing::Values(TimeoutCase{"download", Step::WatchDownload, 1200, false},
                                         TimeoutCase{"download_noticed_late", Step::WatchDownload, 1200, true},
                                         TimeoutCase{"install", Step::WatchInstall, 480, false},
                                         TimeoutCase{"install_noticed_late", Step::WatchInstall, 480, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// The wall clock set while a command runs, as on a receiver that takes its time from the
// broadcast after start-up: only elapsed time counts.
struct ClockJumpCase {
  const char* label;
  Step watching;
  long long jump;     // seconds the wall clock is set by
  long long elapsed;  // seconds passed since the start
  bool late;
};

void PrintTo(const ClockJumpCase& c, std::ostream* os) { *os << c.label; }

class ClockJump : public testing::TestWithParam<ClockJumpCase> {};

TEST_P(ClockJump, TimeOutsMeasureElapsedTime) {
  const ClockJumpCase& c = GetParam();
  const long long years24 = 24LL * 365 * 86400;
  Machine m("slow.ipk");
  m.e.paso = c.watching == Step::WatchDownload ? Step::StartDownload : Step::StartInstall;
  m.io.files.insert(m.local());
  m.io.clock = 7000;
  m.io.wallShift = -years24;  // started with the clock of a receiver fresh from start-up
  ASSERT_TRUE(m.tick());
  ASSERT_EQ(m.e.paso, c.watching);
  EXPECT_EQ(m.e.t1, 7000 - years24);  // t1 keeps the wall time, for those who read it
  m.io.files.insert(m.local());       // being written
  m.io.shown = "view";
  m.io.wallShift += c.jump;
  m.io.clock += c.elapsed;
  m.en.tamano = 0;  // no progress line
  EXPECT_TRUE(m.tick());
  EXPECT_EQ(m.io.shown, c.late ? "view" + kTimeout : std::string("view"));
  EXPECT_EQ(m.e.terminado, c.late);
  EXPECT_EQ(m.e.paso, !c.late ? c.watching
                      : c.watching == Step::WatchDownload ? Step::CheckDownload
                                                          : Step::CloseOutput);
  if (c.watching == Step::WatchDownload) {
    EXPECT_EQ(m.io.files.count(m.local()), c.late ? 0u : 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Wall, ClockJump,
    testing::Values(ClockJumpCase{"download_clock_forward", Step::WatchDownload, 24LL * 365 * 86400, 1, false},
                    ClockJumpCase{"install_clock_forward", Step::WatchInstall, 24LL * 365 * 86400, 0, false},
                    ClockJumpCase{"download_clock_back_then_stalled", Step::WatchDownload, -3600, 1201, true},
                    ClockJumpCase{"download_clock_back_at_the_limit", Step::WatchDownload, -3600, 1200, false},
                    ClockJumpCase{"install_clock_back_then_stalled", Step::WatchInstall, -3600, 481, true}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- the ticks between ----

TEST(DownloadProgress, ShownOnlyWithAFileAndASize) {
  struct {
    double total;
    bool present;
    std::optional<std::uint64_t> bytes;
    std::string line;
  } cases[] = {
      {1572864, true, 786432, "\n   -> 786432 B of 2048 B (50%)"},
      {3, true, 2, "\n   -> 2 B of 2048 B (66%)"},  // the integer part
      {0, true, 10, ""},                            // no size: no progress line
      {2048, true, std::nullopt, ""},               // gone between the test and the size
      {2048, false, 10, ""},
  };
  for (const auto& c : cases) {
    Machine m("a.ipk");
    m.e.paso = Step::WatchDownload;
    m.e.pinfo = "log";
    m.e.t1 = 1000;
    m.io.shown = "view";
    m.en.tamano = c.total;
    if (c.present) m.io.files.insert(m.local());
    if (c.bytes) m.io.sizes[m.local()] = *c.bytes;
    EXPECT_TRUE(m.tick());
    EXPECT_EQ(m.io.shown, c.line.empty() ? "view" : "log" + c.line) << c.total;
    EXPECT_EQ(m.e.paso, Step::WatchDownload);
  }
}

TEST(Steps, AnyOtherValueRunsNothingAndArmsNothing) {
  for (int value : {0, 6, 22, -1}) {
    Machine m("a.ipk");
    m.e.paso = static_cast<Step>(value);
    EXPECT_FALSE(m.tick()) << value;
    EXPECT_EQ(static_cast<int>(m.e.paso), value);
    EXPECT_EQ(m.io.ran(), std::vector<std::string>{});
    EXPECT_EQ(m.io.helpLine, "Please wait...");
  }
}

// ---- the picon target ----

TEST(PiconTargets, FoundConfiguredLastAndStaging) {
  const std::string data = "/usr/share/enigma2/picon/";
  struct {
    const char* found;
    const char* configured;
    std::optional<std::string> last;
    std::vector<std::string> offered;
  } cases[] = {
      {"/media/usb/picon/", "/media/usb/picon/", std::nullopt,
       {"/media/usb/picon/", data, "/media/cf/picon/", "/tmp/picon/"}},
      {"", "/media/hdd/picon/", "/media/hdd/picon/",
       {data, "/media/cf/picon/", "/media/usb/picon/", "/media/hdd/picon/", "/tmp/picon/"}},
      // the staging folder configured is listed twice; a part of a listed folder is not listed
      {"", "/tmp/picon/", "/media/cf/", {data, "/media/cf/picon/", "/media/usb/picon/", "/tmp/picon/", "/tmp/picon/"}},
      {"", "", "", {data, "/media/cf/picon/", "/media/usb/picon/", "/tmp/picon/"}},
  };
  for (const auto& c : cases) EXPECT_EQ(piconFolders(c.found, data, c.configured, c.last), c.offered) << c.configured;
}

TEST(PiconTargets, FolderReadiedBeforeTheStart) {
  std::vector<std::string> asked;
  auto exists = [&](bool answer) {
    return [&asked, answer](const std::string& path) {
      asked.push_back(path);
      return answer;
    };
  };
  EXPECT_EQ(piconFolderCommands("/tmp/picon/", exists(true)),
            (std::vector<std::string>{"rm -f /tmp/picon/*", "mkdir /tmp/picon"}));
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(piconFolderCommands("/media/my picons/", exists(false)),
            std::vector<std::string>{"mkdir '/media/my picons/'"});
  EXPECT_EQ(piconFolderCommands("/media/hdd/picon/", exists(true)), std::vector<std::string>{});
  EXPECT_EQ(asked, (std::vector<std::string>{"/media/my picons/", "/media/hdd/picon/"}));
}

}  // namespace
