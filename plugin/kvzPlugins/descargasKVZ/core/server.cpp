#include "server.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "strings.hpp"
#include "text.hpp"
#include "utf8.hpp"

extern char** environ;

namespace kvz {

std::optional<long long> wholeNumber(std::string_view text) {
  std::string_view s = stripText(text);
  if (!s.empty() && s[0] == '+') {
    s.remove_prefix(1);
    if (!s.empty() && s[0] == '-') return std::nullopt;
  }
  long long value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

bool isWholeNumber(std::string_view text) {
  std::string_view s = stripText(text);
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Query& Query::add(std::string_view key, std::string_view value) {
  if (!text_.empty()) text_ += '&';
  text_.append(key);
  text_ += '=';
  text_ += quoteValue(value);
  return *this;
}

std::string updatesQuery(const UpdatesAsk& ask) {
  Query q;
  q.add("usuario", ask.user).add("version", ask.version);
  if (ask.language != "es") q.add("idioma", "en");
  if (ask.titles) q.add("titulos", "1");
  if (ask.simple) {
    q.add("simple", "1");
    if (ask.date) q.add("fecha", *ask.date);
  }
  q.add("modelo", ask.model).add("stamp", ask.stamp);
  return q.str();
}

std::optional<std::string> stampToSend(std::string_view storedText) {
  if (utf8::count(storedText) < 7) return std::nullopt;
  return strings::replaceAll(storedText, "\n", "");
}

UpdateReply splitUpdateReply(std::string_view reply) {
  constexpr std::string_view open = ".lastupdate[*", close = "*]";
  std::string stamp = devStrTm(reply, open, close);
  UpdateReply out;
  out.text = strings::replaceAll(reply, std::string(open) + stamp + std::string(close), "");
  if (stamp != "x" && !stamp.empty()) out.stamp = stamp;
  return out;
}

std::pair<std::string, std::string> parseModelInfo(std::string_view text) {
  std::string name = devStrTm(text, "]", "\n");
  std::string code = devStrTm(text, "[", "]");
  return {code.empty() ? "Generic receptor" : code, name.empty() ? "NA" : name};
}

namespace {
// Children start with the signals the GUI process ignores (a broken pipe) back at default.
struct SpawnAttr {
  posix_spawnattr_t attr;
  SpawnAttr() {
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnAttr() { posix_spawnattr_destroy(&attr); }
};

int waitStatus(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Stage processes that had not ended when their pipeline returned; reaped on later runs.
std::vector<pid_t> g_unreaped;

void reapFinished() {
  std::vector<pid_t> still;
  for (pid_t pid : g_unreaped) {
    int status;
    pid_t r;
    while ((r = waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (r == 0) still.push_back(pid);
  }
  g_unreaped.swap(still);
}

std::vector<char*> argv(std::vector<std::string>& words) {
  std::vector<char*> out;
  for (auto& w : words) out.push_back(w.data());
  out.push_back(nullptr);
  return out;
}

// Whether `program` names an executable file, looked up along PATH as posix_spawnp does.
// posix_spawnp may report a program it cannot start only through the child's exit status 127
// (it does so wherever vfork is a plain fork, as under qemu-user), so the search comes first.
bool startable(const std::string& program) {
  auto executable = [](const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
  };
  if (program.find('/') != std::string::npos) return executable(program);
  const char* env = std::getenv("PATH");
  std::string_view path = env ? env : "/bin:/usr/bin";
  for (size_t start = 0;;) {
    size_t end = path.find(':', start);
    std::string_view dir = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
    if (executable((dir.empty() ? std::string(".") : std::string(dir)) + "/" + program)) return true;
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}
}  // namespace

int runShell(const std::string& line) {
  std::vector<std::string> words = {"sh", "-c", line};
  auto args = argv(words);
  SpawnAttr attr;
  pid_t pid;
  if (posix_spawn(&pid, "/bin/sh", nullptr, &attr.attr, args.data(), environ) != 0) return -1;
  return waitStatus(pid);
}

void refreshSkinList(std::string_view baseUrl, const SkinListIo& io) {
  const std::string download = kSkinListDownload, installed = kSkinListInstalled;
  io.run("rm -f " + download);
  // Every name a refresh writes is its own, so a second GUI refreshing at the same time neither
  // makes wget save a numbered copy nor shares a staging file: the download goes to a folder of
  // this refresh and takes the place of /tmp/skin_list.conf in one step when the refresh ends.
  auto folder = io.makeFolder();
  if (!folder) return;
  const std::string own = *folder + "/skin_list.conf";
  struct Done {
    const SkinListIo& io;
    const std::string &folder, &own, &download;
    ~Done() {
      try {
        if (io.exists(own)) io.rename(own, download);
        io.removeFolder(folder);
      } catch (...) {
        // what is left in the refresh's folder takes no name of another refresh
      }
    }
  } done{io, *folder, own, download};
  io.run("wget -P " + *folder + "/ " + shellQuote(std::string(baseUrl) + "screenshd/skin_list.conf") +
         ";chmod 755 " + own);
  if (!io.exists(own)) return;
  if (!contains(io.readText(own), "#end")) return;
  // The list is never moved away nor written in place: the backup and the new list are each
  // copied to a staging name beside it and renamed into place, so a cut at any point leaves
  // the menu the old list or the new one whole, and a backup is never a part of one.
  const std::string stage = installed + ".new." + folder->substr(std::string_view(kSkinListFolder).size());
  std::string backup;
  auto undo = [&] {
    io.run("rm -f " + stage);
    if (!backup.empty()) io.run("rm -f " + backup);
  };
  if (io.exists(installed)) {
    std::string name = kSkinListBackup + std::to_string(io.now());
    if (io.run("cp " + installed + " " + stage) != 0 || io.run("mv " + stage + " " + name) != 0) return undo();
    backup = name;
  }
  if (io.run("cp " + own + " " + stage) != 0 || io.run("mv " + stage + " " + installed) != 0) undo();
}

std::vector<std::string> splitStages(std::string_view orden) {
  std::vector<std::string> stages;
  std::string cur;
  char quote = 0;  // the open quote, if any
  for (size_t i = 0; i < orden.size(); ++i) {
    char c = orden[i];
    bool escapes = c == '\\' && quote != '\'' && i + 1 < orden.size();
    if (escapes) {
      cur += c;
      cur += orden[++i];
      continue;
    }
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '|' && i + 1 < orden.size() && orden[i + 1] == ' ') {
      stages.push_back(std::move(cur));
      cur.clear();
      ++i;
      continue;
    }
    cur += c;
  }
  stages.push_back(std::move(cur));
  return stages;
}

std::optional<std::vector<std::string>> splitWords(std::string_view s) {
  std::vector<std::string> words;
  std::string cur;
  bool inWord = false;
  auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (isBlank(c)) {
      if (inWord) words.push_back(std::move(cur));
      cur.clear();
      inWord = false;
      continue;
    }
    if (c == '\\') {
      if (i + 1 >= s.size()) return std::nullopt;
      if (s[++i] == '\n') continue;  // line continuation
      inWord = true;
      cur += s[i];
      continue;
    }
    inWord = true;
    if (c == '\'') {
      auto end = s.find('\'', i + 1);
      if (end == std::string_view::npos) return std::nullopt;
      cur.append(s.substr(i + 1, end - i - 1));
      i = end;
    } else if (c == '"') {
      for (++i;; ++i) {
        if (i >= s.size()) return std::nullopt;
        char d = s[i];
        if (d == '"') break;
        if (d == '\\' && i + 1 < s.size()) {
          char e = s[i + 1];
          if (e == '$' || e == '`' || e == '"' || e == '\\') {
            cur += e;
            ++i;
            continue;
          }
          if (e == '\n') {
            ++i;
            continue;
          }
        }
        cur += d;
      }
    } else {
      cur += c;
    }
  }
  if (inWord) words.push_back(std::move(cur));
  return words;
}

PipelineResult runPipeline(std::string_view orden) {
  reapFinished();
  PipelineResult result;
  std::vector<pid_t> started;
  int input = -1;  // the read end of the previous stage's output; -1: the GUI's own input
  for (const auto& stage : splitStages(trim(orden))) {
    auto words = splitWords(trim(stage));
    int out[2];
    auto holdsNul = [](const std::string& w) { return w.find('\0') != std::string::npos; };
    if (!words || words->empty() || std::any_of(words->begin(), words->end(), holdsNul) ||
        !startable(words->front()) || pipe2(out, O_CLOEXEC) != 0) {
      result.ok = false;
      break;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0) posix_spawn_file_actions_adddup2(&actions, input, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    auto args = argv(*words);
    SpawnAttr attr;
    pid_t pid;
    int rc = posix_spawnp(&pid, args[0], &actions, &attr.attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (input >= 0) close(input);
    input = out[0];
    if (rc != 0) {
      result.ok = false;
      break;
    }
    started.push_back(pid);
  }
  if (result.ok) {
    std::string pending;
    char buf[4096];
    bool reading = true;
    while (reading) {
      ssize_t got = read(input, buf, sizeof buf);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        if (got < 0) result.ok = false;
        reading = false;
      } else {
        pending.append(buf, static_cast<size_t>(got));
      }
      // Whole lines, and at the end whatever is left, each of them valid UTF-8.
      size_t pos = 0;
      for (size_t nl; (nl = pending.find('\n', pos)) != std::string::npos || (!reading && pos < pending.size());) {
        size_t end = nl == std::string::npos ? pending.size() : nl + 1;
        std::string_view line(pending.data() + pos, end - pos);
        if (!utf8::valid(line)) {
          result.ok = false;
          reading = false;
          break;
        }
        result.output.append(line);
        pos = end;
      }
      pending.erase(0, pos);
    }
  }
  if (input >= 0) close(input);
  g_unreaped.insert(g_unreaped.end(), started.begin(), started.end());
  reapFinished();
  return result;
}

}  // namespace kvz
