// Cost of one text of each polling type, next to the bare cost of touching the files that text
// reads. Runs inside the sandbox, where the host stand-in and the staged module are importable:
//   tools/sandbox $BUILD_ROOT/native/files/Components/Converter/velSysInfo_bench
#include <benchmark/benchmark.h>
#include <pybind11/embed.h>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace py = pybind11;

namespace {

void readWhole(const char* path) {
  int fd = ::open(path, O_RDONLY);
  if (fd < 0) return;
  char buf[8192];
  while (::read(fd, buf, sizeof buf) > 0) {
  }
  ::close(fd);
}

void statFs(const char* path) {
  struct statvfs st {};
  benchmark::DoNotOptimize(::statvfs(path, &st));
}

const char* const kTempFiles[] = {"/proc/stb/sensors/temp0/value", "/proc/stb/fp/temp_sensor",
                                  "/proc/stb/fp/temp_sensor_avs", "/sys/class/thermal/thermal_zone0/temp"};

void temperatureFiles() {
  for (const char* p : kTempFiles) readWhole(p);
}

// What each text reads of the system, done the plainest way.
const std::map<std::string, void (*)()> kBare = {
    {"DiskAll", [] { statFs("/"); statFs("/hdd/"); temperatureFiles(); }},
    {"DiskAllSleep", [] { statFs("/"); statFs("/hdd/"); temperatureFiles(); }},
    {"MemTotal", [] { readWhole("/proc/meminfo"); }},
    {"MemTotalLong", [] { readWhole("/proc/meminfo"); temperatureFiles(); }},
    {"CpuUsage", [] { readWhole("/proc/stat"); }},
    {"Net", [] { benchmark::DoNotOptimize(::access("/etc/default_gw", F_OK)); }},
    {"Temperature", [] { temperatureFiles(); }},
    {"HDDSleep", [] {
       int fd = ::open("/tmp/testhdd.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
       if (fd >= 0) ::close(fd);
     }},
};

void BM_Text(benchmark::State& state, std::string keyword) {
  py::object conv = py::module_::import("Components.Converter.velSysInfo").attr("velSysInfo")(keyword);
  conv.attr("poll_enabled") = false;
  for (auto _ : state) benchmark::DoNotOptimize(conv.attr("text").ptr());
}

void BM_Bare(benchmark::State& state, std::string keyword) {
  auto f = kBare.at(keyword);
  for (auto _ : state) f();
}
}  // namespace

int main(int argc, char** argv) {
  py::scoped_interpreter python;
  py::module_::import("sys").attr("path").attr("insert")(0, "/usr/lib/enigma2/python");
  for (const auto& [keyword, bare] : kBare) {
    benchmark::RegisterBenchmark(("text/" + keyword).c_str(), BM_Text, keyword);
    benchmark::RegisterBenchmark(("bare/" + keyword).c_str(), BM_Bare, keyword);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
