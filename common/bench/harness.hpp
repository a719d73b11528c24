// Timing for the benchmarks. Each case has variants (the bare cost of its work, the module,
// a plain-Python reference, ...); every round runs every variant of every case once, in an
// order that turns from round to round, so that a slow spell of the machine falls on all of
// them alike, and the medians over the rounds are compared.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace bench {

inline double median(std::vector<double> s) {
  if (s.empty()) return -1;
  std::sort(s.begin(), s.end());
  return s.size() % 2 ? s[s.size() / 2] : (s[s.size() / 2 - 1] + s[s.size() / 2]) / 2;
}

// "a/b" written as a factor, "2.50x".
inline std::string ratio(double a, double b) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2fx", a / b);
  return buf;
}

class Rounds {
 public:
  // Adds `variant` of `kase`; `run` does the work once. `prepare`, when given, runs untimed
  // before each turn of the variant: the state every turn of it starts from.
  void add(const std::string& kase, const std::string& variant, std::function<void()> run,
           std::function<void()> prepare = {}) {
    Case* c = find(kase);
    if (!c) c = &cases_.emplace_back(Case{kase, {}});
    c->variants.push_back(Variant{variant, std::move(run), std::move(prepare), 1, {}});
  }

  // Runs `rounds` rounds; each variant's turn in a round does its work enough times to take
  // about `turnSeconds`.
  void run(int rounds, double turnSeconds = 0.003) {
    for (Case& c : cases_)
      for (Variant& v : c.variants) {
        if (v.prepare) v.prepare();
        v.run();  // warm: first imports, first catalogue searches
        while (time(v, v.batch) < turnSeconds && v.batch < (1L << 24)) v.batch *= 2;
      }
    for (int r = 0; r < rounds; ++r)
      for (Case& c : cases_)
        for (size_t i = 0; i < c.variants.size(); ++i) {
          Variant& v = c.variants[(i + size_t(r)) % c.variants.size()];
          if (v.prepare) v.prepare();
          v.seconds.push_back(time(v, v.batch) / double(v.batch));
        }
  }

  // Median seconds per run of a variant; a negative number for one that was not added.
  double median(const std::string& kase, const std::string& variant) const {
    for (const Case& c : cases_)
      if (c.name == kase)
        for (const Variant& v : c.variants)
          if (v.name == variant) return bench::median(v.seconds);
    return -1;
  }

 private:
  struct Variant {
    std::string name;
    std::function<void()> run, prepare;
    long batch;
    std::vector<double> seconds;
  };
  struct Case {
    std::string name;
    std::vector<Variant> variants;
  };

  Case* find(const std::string& kase) {
    for (Case& c : cases_)
      if (c.name == kase) return &c;
    return nullptr;
  }

  static double time(Variant& v, long times) {
    auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < times; ++i) v.run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  std::vector<Case> cases_;
};

// "--name VALUE" among the arguments, else `fallback`.
inline std::string option(int argc, char** argv, const char* name, const char* fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
  return fallback;
}

// One line about the machine the figures come from.
inline std::string machine() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line, model = "unknown processor";
  while (std::getline(cpuinfo, line))
    if (line.rfind("model name", 0) == 0 || line.rfind("Hardware", 0) == 0) {
      model = line.substr(line.find(':') + 2);
      break;
    }
  char host[256] = "";
  std::ifstream("/proc/sys/kernel/osrelease").getline(host, sizeof host);
  return model + ", " + std::to_string(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN))) + " processors, Linux " + host;
}

// Prints "met" or "MISSED" after a goal's line.
inline void goal(const std::string& what, bool met, const std::string& detail) {
  std::printf("  %-92s %s (%s)\n", what.c_str(), met ? "met" : "MISSED", detail.c_str());
}
}  // namespace bench
