/*
 * Checks that readRegularFile gives the content of plain files alone, and that its `missing`
 * result separates "no such regular file" from "there, but unreadable". One test walks a table of
 * paths in a scratch folder; the other takes away the process's free descriptors, so that opening
 * fails for a reason unrelated to the path.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "../scratch.hpp"
#include "fileio.hpp"

using namespace fileio;
namespace fs = std::filesystem;

TEST(ReadRegularFile, OnlyARegularFileThatIsNoLink) {
  Scratch s;
  put(s / "cache", "Kernel: 6.1 \xE2\x80\xA2 x");
  put(s / "empty", "");
  put(s / "secret", "secret");
  fs::create_symlink(s / "secret", s / "link");
  fs::create_symlink(s / "nothing", s / "dangling");
  ASSERT_EQ(::mkfifo((s / "fifo").c_str(), 0600), 0);  // no writer: an open that waits would hang
  fs::create_directory(s / "folder");
  int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string socketPath = s / "socket";
  // The zeroed address and the `- 1` keep the name NUL-terminated; a path too long for sun_path
  // would be cut short and bound under another name.
  std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

  struct Case { std::string path; std::optional<std::string> content; bool missing; };
  const Case cases[] = {
      {s / "cache", "Kernel: 6.1 \xE2\x80\xA2 x", false},
      {s / "empty", "", false},
      {s / "none", std::nullopt, true},
      {s / "link", std::nullopt, true},
      {s / "dangling", std::nullopt, true},
      {s / "fifo", std::nullopt, true},
      {s / "folder", std::nullopt, true},
      {socketPath, std::nullopt, true},           // its open fails, and it is no file either
      {s / "cache/below", std::nullopt, true},
      {"/proc/self/mem", std::nullopt, false},    // a regular file whose read fails (EIO)
  };
  for (const auto& c : cases) {
    // Starts as the opposite of what is expected, so a call that leaves the flag untouched fails
    // the case.
    bool missing = !c.missing;
    EXPECT_EQ(readRegularFile(c.path, missing), c.content) << c.path;
    EXPECT_EQ(missing, c.missing) << c.path;
  }
  ::close(sock);
  EXPECT_EQ(get(s / "secret"), "secret");
}

TEST(ReadRegularFile, AFileThatCannotBeOpenedIsNotMissing) {
  Scratch s;
  put(s / "cache", "text");
  int lowest = ::dup(0);  // the lowest free descriptor: with it as the limit, every open fails
  ASSERT_GE(lowest, 0);
  ::close(lowest);
  rlimit before{};
  ::getrlimit(RLIMIT_NOFILE, &before);
  rlimit none = before;
  // The limit is one above the highest descriptor allowed: if 0, 1 and 2 are open, `lowest` is 3
  // and no new descriptor fits.
  none.rlim_cur = static_cast<rlim_t>(lowest);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
  bool missing = true, missingNone = false;
  // Results are kept and compared only after the old limit is back, because the limit holds for
  // the whole process, the test framework included.
  auto got = readRegularFile(s / "cache", missing);
  auto gotNone = readRegularFile(s / "none", missingNone);
  ::setrlimit(RLIMIT_NOFILE, &before);
  EXPECT_EQ(got, std::nullopt);
  EXPECT_FALSE(missing);
  EXPECT_EQ(gotNone, std::nullopt);
  EXPECT_TRUE(missingNone);
}
