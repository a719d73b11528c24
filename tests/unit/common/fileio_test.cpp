#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

// A UNIX socket's name at `path`, left after the socket is closed: there, yet no open succeeds.
void bindSocket(const std::string& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(fd);
}

// Runs `body` in a child process; gives what it reported, "" when everything held.
std::string inChild(const std::function<std::string()>& body) {
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    std::string report = body();
    ssize_t n = ::write(out[1], report.data(), report.size());
    ::_exit(n == static_cast<ssize_t>(report.size()) ? 0 : 1);
  }
  ::close(out[1]);
  std::string report;
  char buf[256];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) != 0;) {
    if (n > 0) report.append(buf, static_cast<size_t>(n));
    else if (errno != EINTR) break;
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (the child ended badly)";
  return report;
}

const char kNoMounts[] = "no mount table of its own";

// In a child process: `/dev/zero` bound over `/dev/urandom` in a mount table of the child's
// own, so that the rewrite's random names come out the same every time.
std::string withPredictableRandom(const std::function<std::string()>& body) {
  return inChild([&]() -> std::string {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("/dev/zero", "/dev/urandom", nullptr, MS_BIND, nullptr) != 0)
      return kNoMounts;
    return body();
  });
}

// The names created in the folder `in` watches, in order.
std::vector<std::string> created(int in) {
  std::vector<std::string> names;
  alignas(inotify_event) char buf[4096];
  ssize_t n = ::read(in, buf, sizeof buf);
  for (ssize_t at = 0; at < n;) {
    auto* e = reinterpret_cast<inotify_event*>(buf + at);
    if ((e->mask & IN_CREATE) && e->len) names.emplace_back(e->name);
    at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
  }
  return names;
}

// A FIFO in a folder of its own, and SIGUSR1 caught by a handler that does nothing, without
// SA_RESTART: an open or a read waiting on the FIFO that the signal interrupts gives EINTR. The
// handler before is put back at the end.
struct InterruptedFifo {
  Scratch s;
  std::string path = s / "fifo";
  bool made = ::mkfifo(path.c_str(), 0600) == 0;
  pthread_t reader = ::pthread_self();
  struct sigaction before {};

  InterruptedFifo() {
    struct sigaction quiet {};
    quiet.sa_handler = [](int) {};
    ::sigaction(SIGUSR1, &quiet, &before);
  }
  ~InterruptedFifo() { ::sigaction(SIGUSR1, &before, nullptr); }

  // Signals the thread that made it, `times` times 2 ms apart.
  void interrupt(int times) const {
    for (int i = 0; i < times; ++i) {
      ::pthread_kill(reader, SIGUSR1);
      ::usleep(2000);
    }
  }
};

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
  std::string loop = s / "loop", socket = s / "socket";
  ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);  // there, but no open can follow it
  fs::create_symlink(s / "none", s / "dangling");
  bindSocket(socket);
  struct Case { std::string path; std::optional<std::string> content; bool missing; };
  const Case cases[] = {
      {s / "file", "text", false},
      {s / "none", std::nullopt, true},
      {s / "file/below", std::nullopt, true},      // a file where a folder would be
      {s / "none/below", std::nullopt, true},
      {s.dir.string(), std::nullopt, false},       // a folder: there, and its read fails
      {"/proc/self/mem", std::nullopt, false},
      {loop, std::nullopt, true},                  // a path test cannot see it either
      {s / "dangling", std::nullopt, true},
      {socket, std::nullopt, false},               // there, and the open itself fails
  };
  for (const auto& c : cases) {
    bool missing = !c.missing;
    EXPECT_EQ(readFile(c.path, missing), c.content) << c.path;
    EXPECT_EQ(missing, c.missing) << c.path;
  }
}

TEST(ReadFile, RetriesReadsThatASignalInterrupts) {
  InterruptedFifo fifo;
  ASSERT_TRUE(fifo.made);
  int fd = ::open(fifo.path.c_str(), O_RDWR);  // a writer that needs no reader yet: nothing blocks
  ASSERT_GE(fd, 0);
  std::thread writer([&] {
    for (const char* piece : {"abc", "def"}) {
      fifo.interrupt(20);  // the reader waits in its read
      EXPECT_EQ(::write(fd, piece, 3), 3);
    }
    ::close(fd);
  });
  auto got = readFile(fifo.path);
  writer.join();
  EXPECT_EQ(got, "abcdef");
}

TEST(ReadFile, RetriesAnOpenThatASignalInterrupts) {
  InterruptedFifo fifo;
  ASSERT_TRUE(fifo.made);
  std::thread writer([&] {
    fifo.interrupt(25);  // no writer yet: the reader waits in its open
    // Without a reader waiting, this open fails (ENXIO) rather than wait: a reader that gave up
    // leaves nothing to wait for.
    int fd = -1;
    for (int i = 0; i < 500 && fd < 0; ++i) {
      fd = ::open(fifo.path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) ::usleep(2000);
    }
    if (fd < 0) return;
    EXPECT_EQ(::write(fd, "abcdef", 6), 6);
    ::close(fd);
  });
  auto got = readFile(fifo.path);
  writer.join();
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
  mode_t umaskBefore = ::umask(022);
  std::string path = s / "oeainfo", victim = s / "victim";
  put(victim, "precious");
  ::chmod(victim.c_str(), 0600);
  std::set<std::string> planted = {"oeainfo.new", "oeainfo.new." + std::to_string(::getpid()), "oeainfo.tmp",
                                   ".oeainfo", ".oeainfo.new", "oeainfo~"};
  for (const auto& name : planted) fs::create_symlink(victim, s / name);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(replaceFile(path, "cache " + std::to_string(i)));
  fs::create_symlink(victim, s / "dszv");       // a link at the path itself is replaced, not written
  ASSERT_TRUE(replaceFile(s / "dszv", "12,"));
  EXPECT_EQ(get(victim), "precious");
  EXPECT_TRUE(S_ISREG(modeOf(path)) && S_ISREG(modeOf(s / "dszv")));
  EXPECT_EQ(modeOf(s / "dszv") & 07777, 0644u);  // a new file's mode: neither the link's nor its target's
  EXPECT_EQ(modeOf(victim) & 07777, 0600u);
  EXPECT_EQ(get(path), "cache 19");
  planted.insert({"oeainfo", "victim", "dszv"});
  EXPECT_EQ(s.names(), planted);
  ::umask(umaskBefore);
}

TEST(ReplaceFile, NeverWritesIntoAFileLinkedAtItsNewName) {
  Scratch s;
  std::string path = s / "dszv", victim = s / "victim";
  put(path, "5,");
  put(victim, "precious");
  std::string report = withPredictableRandom([&]() -> std::string {
    // The first rewrite shows the name every rewrite now draws.
    int in = ::inotify_init1(IN_CLOEXEC);
    if (in < 0 || ::inotify_add_watch(in, s.dir.c_str(), IN_CREATE) < 0) return "no inotify";
    if (!replaceFile(path, "5,")) return "the first rewrite failed";
    std::vector<std::string> names = created(in);
    ::close(in);
    if (names.empty()) return "no new file seen";
    if (::link(victim.c_str(), (s / names[0]).c_str()) != 0) return "no link planted";
    bool replaced = replaceFile(path, "5,7,");
    if (get(victim) != "precious") return "the linked file became \"" + get(victim) + "\"";
    if (get(path) != "5,") return "the list became \"" + get(path) + "\"";
    if (replaced) return "a rewrite with every name it draws taken succeeded";
    if (s.names() != std::set<std::string>{"dszv", "victim", names[0]}) return "other files left";
    return "";
  });
  if (report == kNoMounts) GTEST_SKIP() << report;
  EXPECT_EQ(report, "");
}

// The system calls of a rewrite by a child process, as strace sees them (paths shown for the
// descriptors), one a line; nothing when there is no strace to run.
std::optional<std::vector<std::string>> tracedRewrite(const std::string& path, const std::string& trace) {
  pid_t child = ::fork();
  if (child == 0) {
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (long tracer = 0; tracer == 0; ::usleep(1000)) {  // until the tracer is there
      std::ifstream status("/proc/self/status");
      for (std::string line; std::getline(status, line);)
        if (line.rfind("TracerPid:", 0) == 0) tracer = std::atol(line.c_str() + 10);
      if (std::chrono::steady_clock::now() > deadline) ::_exit(2);
    }
    ::_exit(replaceFile(path, "5,7,") ? 0 : 1);
  }
  std::string pid = std::to_string(child);
  pid_t tracer = ::fork();
  if (tracer == 0) {
    ::execlp("strace", "strace", "-qq", "-y", "-e", "trace=fsync,fdatasync,rename,renameat,renameat2", "-o",
             trace.c_str(), "-p", pid.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0, traced = 0;
  ::waitpid(tracer, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ::kill(child, SIGKILL);
  ::waitpid(child, &traced, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return std::nullopt;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "strace failed";
  EXPECT_TRUE(WIFEXITED(traced) && WEXITSTATUS(traced) == 0) << "the rewrite failed";
  std::vector<std::string> lines;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ReplaceFile, FlushesTheNewFileBeforeTheRename) {
  Scratch s, traces;
  std::string path = s / "dszv";
  put(path, "5,");
  auto traced = tracedRewrite(path, traces / "trace");
  if (!traced) GTEST_SKIP() << "needs strace";
  const std::vector<std::string>& calls = *traced;
  std::ostringstream all;
  for (const auto& c : calls) all << c << "\n";
  // The rename of the new file over the list, and the new file's name in it.
  auto rename = std::find_if(calls.begin(), calls.end(), [&](const std::string& c) {
    return c.rfind("rename", 0) == 0 && c.find("\"" + path + "\"") != std::string::npos;
  });
  ASSERT_NE(rename, calls.end()) << all.str();
  size_t open = rename->find('"');
  std::string temp = rename->substr(open + 1, rename->find('"', open + 1) - open - 1);
  ASSERT_NE(temp, path) << all.str();
  EXPECT_TRUE(std::any_of(calls.begin(), rename, [&](const std::string& c) {
    return c.rfind("fsync(", 0) == 0 && c.find("<" + temp + ">") != std::string::npos && c.find("= 0") != std::string::npos;
  })) << all.str();
  EXPECT_EQ(get(path), "5,7,");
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
