// The polled texts of the converter, each against the bare cost of what it must do (its
// reads, and the host registry calls of the types that ask them) and against the same text
// in plain Python (reference.py beside this file), on one fixture. Runs inside the sandbox
// from the checkout (./run bench); options: --rounds N, --language CODE (the host language).
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "pyapi.hpp"
#include "python.hpp"

namespace py = pybind11;

namespace {

// ---- the floors -------------------------------------------------------------------------------

void readWhole(const char* path) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  char buf[16384];
  while (::read(fd, buf, sizeof buf) > 0) {
  }
  ::close(fd);
}

// /proc/stat as far as its processor lines go, in the reads the module makes.
void readCpuLines(const char* path) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) {
    text.append(buf, size_t(n));
    size_t at = 0;
    bool over = false;
    for (size_t end; !over && (end = text.find('\n', at)) != std::string::npos; at = end + 1)
      over = at > 0 && text.compare(at, 3, "cpu") != 0;
    if (over) break;
  }
  ::close(fd);
}

void statFs(const char* path) {
  struct statvfs st {};
  ::statvfs(path, &st);
}

void temperatureFiles() {  // the fixture's system and processor sensors, as the module reads them
  readWhole("/proc/stb/sensors/temp0/value");
  readWhole("/proc/stb/fp/temp_sensor_avs");
}

// Calls of the host's registries, made as the module makes them.
py::object call(py::handle obj, const py::str& name) { return pyapi::callMethod(obj, name); }
py::object get(py::handle obj, const py::str& name) { return py::getattr(obj, name); }

struct Registries {
  py::object disks = py::module_::import("Components.Harddisk").attr("harddiskmanager");
  py::object net = py::module_::import("Components.Network").attr("iNetwork");
  py::str count = py::str("HDDCount"), list = py::str("HDDList"), phys = py::str("phys_path"),
          sleeping = py::str("isSleeping"), idle = py::str("max_idle_time"), mount = py::str("mount_path"),
          disk = py::str("disk_path"), adapters = py::str("getAdapterList"),
          configured = py::str("getConfiguredAdapters"), attribute = py::str("getAdapterAttribute"),
          nameservers = py::str("loadNameserverConfig"), up = py::str("up"), ip = py::str("ip"),
          dhcp = py::str("dhcp");

  // The sleep test of DiskAllSleep: every disk's path and sleep state.
  void sleepTest() {
    if (!py::bool_(call(disks, count))) return;
    for (py::handle entry : call(disks, list)) {
      py::object d = entry[py::int_(1)];
      get(d, phys);
      call(d, sleeping);
    }
  }

  // HDDSleep: every disk's mount, device and idle time, the mounted one's sleep state.
  void listing() {
    if (!py::bool_(call(disks, count))) return;
    for (py::handle entry : call(disks, list)) {
      py::object d = entry[py::int_(1)];
      get(d, mount), get(d, disk), get(d, idle);
      call(d, sleeping);
    }
  }

  // Net: the adapters, the configured ones, and the first one that is up.
  void adapter() {
    py::object names = call(net, adapters);
    call(net, configured);
    py::object ask = get(net, attribute);
    for (py::handle iface : names) {
      if (!ask(iface, up).is(py::bool_(true))) continue;
      call(net, nameservers);
      ask(iface, ip), ask(iface, dhcp);
      break;
    }
  }
};

void writeListing() {
  static const char listing[] = "\n/media/hdd - /dev/sda - 600";
  int fd = ::open("/tmp/testhdd.log", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return;
  if (::write(fd, listing, sizeof listing - 1) < 0) std::perror("testhdd.log");
  ::close(fd);
}

// ---- reading a text ---------------------------------------------------------------------------

void readText(py::handle conv) {
  static const py::handle name = py::str("text").release();
  py::getattr(conv, name);
}

void translate(py::handle function, py::handle text) { function(text); }
}  // namespace

int main(int argc, char** argv) {
  bench::Setup setup(argc, argv, "21", "files/Components/Converter/bench");
  py::module_ ref = py::module_::import("reference");
  py::object fixtures = ref.attr("set_up")(setup.checkout);
  py::module_ mod = py::module_::import("Components.Converter.velSysInfo");

  // Nothing is timed unless both give the same texts.
  py::list wrong = ref.attr("check")(mod, fixtures);
  for (py::handle w : wrong) {
    auto text = [&](int i) { return py::repr(w[py::int_(i)]).cast<std::string>(); };
    std::printf("texts differ for %s: module %s, plain Python %s\n", text(0).c_str(), text(1).c_str(), text(2).c_str());
  }
  if (py::len(wrong)) return 1;

  Registries reg;
  const std::map<std::string, std::function<void()>> floors = {
      {"CpuUsage", [] { readCpuLines("/proc/stat"); }},
      {"MemTotal", [] { readWhole("/proc/meminfo"); }},
      {"MemTotalLong", [] { readWhole("/proc/meminfo"), temperatureFiles(); }},
      {"DiskAll", [] { statFs("/"), statFs("/hdd/"), temperatureFiles(); }},
      {"DiskAllSleep", [&] { statFs("/"), reg.sleepTest(), statFs("/hdd/"), temperatureFiles(); }},
      {"Temperature", [] { temperatureFiles(); }},
      {"Net", [&] { reg.adapter(); }},
      {"HDDSleep", [&] { reg.listing(), writeListing(); }},
  };
  bench::Rounds table;
  py::dict converters = ref.attr("converters")(mod);
  std::vector<std::string> polled;
  for (py::handle k : ref.attr("POLLED")) {
    std::string keyword = py::str(k);
    polled.push_back(keyword);
    py::object pair = converters[k];
    py::object ours = pair[py::int_(0)], plain = pair[py::int_(1)];
    table.add(keyword, "floor", floors.at(keyword));
    table.add(keyword, "module", [ours] { readText(ours); });
    table.add(keyword, "python", [plain] { readText(plain); });
  }
  // One lookup of a polled text's word, by the module and by the interpreter's catalogue
  // functions as the module's `_` called them before.
  py::str word("used");
  py::object moduleTr = mod.attr("_"), plainTr = ref.attr("_");
  table.add("_", "module", [=] { translate(moduleTr, word); });
  table.add("_", "python", [=] { translate(plainTr, word); });
  table.run(setup.rounds);

  std::printf("velSysInfo: polled texts, medians of %d interleaved rounds, microseconds per text\n", setup.rounds);
  std::printf("machine: %s; host language %s\n\n", bench::machine().c_str(), setup.language.c_str());
  std::printf("%-14s %9s %9s %9s %14s %15s\n", "text", "floor", "module", "python", "module/floor", "python/module");
  double worstFloor = 0, fastFew = 1e9, fastRest = 1e9;
  std::string worstFloorName, fastFewName, fastRestName;
  const std::vector<std::string> few = {"CpuUsage", "MemTotal", "MemTotalLong", "DiskAll", "Temperature"};
  for (const std::string& k : polled) {
    double f = table.median(k, "floor"), m = table.median(k, "module"), p = table.median(k, "python");
    std::printf("%-14s %9.2f %9.2f %9.2f %14s %15s\n", k.c_str(), f * 1e6, m * 1e6, p * 1e6, bench::ratio(m, f).c_str(),
                bench::ratio(p, m).c_str());
    if (m / f > worstFloor) worstFloor = m / f, worstFloorName = k;
    bool isFew = std::find(few.begin(), few.end(), k) != few.end();
    double& least = isFew ? fastFew : fastRest;
    if (p / m < least) least = p / m, (isFew ? fastFewName : fastRestName) = k;
  }
  double tm = table.median("_", "module"), tp = table.median("_", "python");
  std::printf("\n`_` of one text (\"used\"): module %.2f us, the interpreter's catalogue functions %.2f us: %s\n",
              tm * 1e6, tp * 1e6, bench::ratio(tp, tm).c_str());
  std::printf("\ngoals:\n");
  bench::goal("every polled text costs at most 3x its floor", worstFloor <= 3,
              "worst " + worstFloorName + " " + bench::ratio(worstFloor, 1));
  bench::goal("at least 5x faster than plain Python: CpuUsage, MemTotal, MemTotalLong, DiskAll, Temperature",
              fastFew >= 5, "least " + fastFewName + " " + bench::ratio(fastFew, 1));
  bench::goal("never slower than plain Python: the other polled texts", fastRest >= 1,
              "least " + fastRestName + " " + bench::ratio(fastRest, 1));
  return 0;
}
