#include "fileio.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <chrono>
#include <cstdio>
#include <random>

namespace fileio {
namespace {

int openRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do fd = ::open(path, flags, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Twelve letters from the kernel's random source; a clock-seeded engine where there is none.
std::string randomName() {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[12];
  bool got = false;
  if (int fd = openRetrying("/dev/urandom", O_RDONLY | O_CLOEXEC); fd >= 0) {
    got = ::read(fd, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes);
    ::close(fd);
  }
  if (!got) {
    std::mt19937_64 engine(std::random_device{}() ^
                           static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (auto& b : bytes) b = static_cast<unsigned char>(engine());
  }
  std::string out;
  for (unsigned char b : bytes) out += kLetters[b % (sizeof kLetters - 1)];
  return out;
}

// Everything left to read from `fd`, which it closes: nothing when any read fails.
std::optional<std::string> readToEnd(int fd) {
  std::string out;
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

}  // namespace

std::optional<std::string> readFile(const std::string& path) {
  bool missing;
  return readFile(path, missing);
}

std::optional<std::string> readFile(const std::string& path, bool& missing) {
  missing = false;
  int fd = openRetrying(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    struct stat st {};
    // Only an open that failed for another reason than absence costs a second look.
    missing = errno == ENOENT || errno == ENOTDIR || ::stat(path.c_str(), &st) != 0;
    return std::nullopt;
  }
  return readToEnd(fd);
}

std::optional<std::string> readRegularFile(const std::string& path, bool& missing) {
  missing = false;
  int fd = openRetrying(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (fd < 0) {
    // A link (ELOOP) or nothing at all; for any other failure, whether a regular file is there.
    missing = errno == ENOENT || errno == ENOTDIR || errno == ELOOP || ::lstat(path.c_str(), &st) != 0 ||
              !S_ISREG(st.st_mode);
    return std::nullopt;
  }
  bool known = ::fstat(fd, &st) == 0;  // when even that fails, it may be the file itself
  if (!known || !S_ISREG(st.st_mode)) {
    missing = known;
    ::close(fd);
    return std::nullopt;
  }
  return readToEnd(fd);
}

bool replaceFile(const std::string& path, std::string_view content) {
  size_t name = path.rfind('/') + 1;  // 0 without a folder part
  std::string folder = name == 0 ? "." : name == 1 ? "/" : path.substr(0, name - 1);
  std::string stem = path.substr(0, name) + "." + path.substr(name) + ".";  // hidden, beside it

  struct stat old {};
  bool keepMode = ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);

  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
    temp = stem + randomName();
    fd = openRetrying(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;

  bool ok = (!keepMode || ::fchmod(fd, old.st_mode & 07777) == 0) && writeAll(fd, content) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself must reach the medium, or a power cut can still bring back the old entry
  // or an empty file. The new content is in place by now, so a folder that cannot be synced
  // (some file systems refuse it) does not make this a failure.
  if (int dir = openRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool writeLog(const std::string& path, std::string_view content, bool append) {
  int fd = openRetrying(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0666);
  if (fd < 0) return false;
  if (!writeAll(fd, content)) {
    int why = errno;
    ::close(fd);
    errno = why;
    return false;
  }
  return ::close(fd) == 0;
}

}  // namespace fileio
