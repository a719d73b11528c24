#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "../scratch.hpp"
#include "fileio.hpp"

using namespace fileio;
namespace fs = std::filesystem;

namespace {

mode_t modeOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode;
}

}  // namespace

TEST(ReadFile, WholeContentOrNothing) {
  Scratch s;
  std::string big(100000, 'x');
  big[5] = '\0';
  big += "end";
  put(s / "big", big);
  put(s / "empty", "");
  EXPECT_EQ(readFile(s / "big"), big);           // more than one read, a NUL kept
  EXPECT_EQ(readFile(s / "empty"), "");
  EXPECT_EQ(readFile(s / "none"), std::nullopt);
  EXPECT_EQ(readFile(s.dir.string()), std::nullopt);  // opens, then the first read fails
  EXPECT_EQ(readFile("/proc/self/mem"), std::nullopt);  // opens, then the first read fails with EIO
}

TEST(ReadFile, TellsMissingFromUnreadable) {
  Scratch s;
  put(s / "file", "text");
  std::string loop = s / "loop";
  ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);  // there, but no open can follow it
  struct Case { std::string path; std::optional<std::string> content; bool missing; };
  const Case cases[] = {
      {s / "file", "text", false},
      {s / "none", std::nullopt, true},
      {s / "file/below", std::nullopt, true},      // a file where a folder would be
      {s / "none/below", std::nullopt, true},
      {s.dir.string(), std::nullopt, false},       // a folder: there, and its read fails
      {"/proc/self/mem", std::nullopt, false},
      {loop, std::nullopt, true},                  // a path test cannot see it either
  };
  for (const auto& c : cases) {
    bool missing = !c.missing;
    EXPECT_EQ(readFile(c.path, missing), c.content) << c.path;
    EXPECT_EQ(missing, c.missing) << c.path;
  }
}

TEST(ReadFile, RetriesReadsThatASignalInterrupts) {
  Scratch s;
  std::string fifo = s / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct sigaction quiet {}, before {};
  quiet.sa_handler = [](int) {};  // no SA_RESTART: a blocked read gives EINTR
  ::sigaction(SIGUSR1, &quiet, &before);
  pthread_t reader = ::pthread_self();
  int fd = ::open(fifo.c_str(), O_RDWR);  // a writer that needs no reader yet: nothing blocks
  ASSERT_GE(fd, 0);
  std::thread writer([&] {
    for (const char* piece : {"abc", "def"}) {
      for (int i = 0; i < 20; ++i) {
        ::pthread_kill(reader, SIGUSR1);
        ::usleep(2000);
      }
      EXPECT_EQ(::write(fd, piece, 3), 3);
    }
    ::close(fd);
  });
  auto got = readFile(fifo);
  writer.join();
  ::sigaction(SIGUSR1, &before, nullptr);
  EXPECT_EQ(got, "abcdef");
}

TEST(ReplaceFile, WritesWholeAndKeepsTheMode) {
  Scratch s;
  mode_t umaskBefore = ::umask(022);
  std::string path = s / "list";
  ASSERT_TRUE(replaceFile(path, "first text, rather long"));
  EXPECT_EQ(modeOf(path) & 07777, 0644u);       // a new file: the usual mode
  for (mode_t mode : {0600, 0755, 0640}) {
    ::chmod(path.c_str(), mode);
    ASSERT_TRUE(replaceFile(path, "B \xE2\x80\xA2 " + std::to_string(mode)));
    EXPECT_EQ(get(path), "B \xE2\x80\xA2 " + std::to_string(mode));
    EXPECT_EQ(modeOf(path) & 07777, mode);
  }
  ASSERT_TRUE(replaceFile(path, ""));
  EXPECT_EQ(get(path), "");
  EXPECT_EQ(s.names(), std::set<std::string>{"list"});
  ::umask(umaskBefore);
}

TEST(ReplaceFile, NeverFollowsAPlantedLink) {
  Scratch s;
  std::string path = s / "oeainfo", victim = s / "victim";
  put(victim, "precious");
  std::set<std::string> planted = {"oeainfo.new", "oeainfo.new." + std::to_string(::getpid()), "oeainfo.tmp",
                                   ".oeainfo", ".oeainfo.new", "oeainfo~"};
  for (const auto& name : planted) fs::create_symlink(victim, s / name);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(replaceFile(path, "cache " + std::to_string(i)));
  fs::create_symlink(victim, s / "dszv");       // a link at the path itself is replaced, not written
  ASSERT_TRUE(replaceFile(s / "dszv", "12,"));
  EXPECT_EQ(get(victim), "precious");
  EXPECT_TRUE(S_ISREG(modeOf(path)) && S_ISREG(modeOf(s / "dszv")));
  EXPECT_EQ(get(path), "cache 19");
  planted.insert({"oeainfo", "victim", "dszv"});
  EXPECT_EQ(s.names(), planted);
}

TEST(ReplaceFile, AFailureKeepsTheOldFileAndLeavesNothing) {
  Scratch s;
  std::string path = s / "updates.txt";
  put(path, "05-03-2024 17:42:09");
  fs::create_directory(s / "folder");

  // A write that stops part-way, as on a full medium.
  rlimit before{};
  ::getrlimit(RLIMIT_FSIZE, &before);
  rlimit small = before;
  small.rlim_cur = 8;
  auto xfsz = std::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &small);
  bool cut = replaceFile(path, "06-03-2024 10:00:00");
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, xfsz);
  EXPECT_FALSE(cut);

  EXPECT_FALSE(replaceFile(s / "folder", "x"));             // the rename fails
  EXPECT_FALSE(replaceFile(s / "missing/updates.txt", "x"));  // no folder to write in
  EXPECT_EQ(get(path), "05-03-2024 17:42:09");
  EXPECT_TRUE(fs::is_empty(s.dir / "folder"));
  EXPECT_EQ(s.names(), (std::set<std::string>{"updates.txt", "folder"}));
}

TEST(WriteLog, InPlaceEmptiedOrAppendedNeverThroughALink) {
  Scratch s;
  std::string log = s / "dwn_install.log", victim = s / "victim";
  ASSERT_TRUE(writeLog(log, "first\n", true));     // appending creates the log
  ASSERT_TRUE(writeLog(log, "second\n", true));
  EXPECT_EQ(get(log), "first\nsecond\n");
  ASSERT_TRUE(writeLog(log, "new\n", false));      // emptied, then written
  EXPECT_EQ(get(log), "new\n");

  put(victim, "precious");
  fs::create_symlink(victim, s / "url.log");
  for (bool append : {true, false}) {
    errno = 0;
    EXPECT_FALSE(writeLog(s / "url.log", "error\n", append));
    EXPECT_EQ(errno, ELOOP);
  }
  EXPECT_EQ(get(victim), "precious");
  EXPECT_FALSE(writeLog(s.dir.string(), "x", false));   // a folder at the name
  EXPECT_EQ(errno, EISDIR);
}
