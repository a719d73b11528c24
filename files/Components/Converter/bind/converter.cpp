// The converter class and its processor-usage monitor.
#include <pybind11/stl.h>

#include <cstdio>
#include <optional>

#include "../core/probes.hpp"
#include "../core/util.hpp"
#include "common.hpp"

namespace vsipy {
namespace {

enum Type : long {
  HDD = -2, DISKS = -1, DISKSLEEP = -3, FLASH = 0, MEMTOTAL = 1, MEMTOTALLONG = 2, VERSION = 3,
  CPUUSAGE = 4, NET = 5, SYSTEM = 6, CHIPSET = 7, VIDEO = 8, TIMER = 9, CURSKIN = 10,
  FRONTEND = 11, EPG = 12, DEVICES = 13, TEMPERATURE = 14, HDDSLEEP = 15,
};

struct Constant { const char* name; long code; };
const Constant kConstants[] = {
    {"HDD", HDD}, {"DISKS", DISKS}, {"DISKSLEEP", DISKSLEEP}, {"FLASH", FLASH}, {"MEMTOTAL", MEMTOTAL},
    {"MEMTOTALLONG", MEMTOTALLONG}, {"VERSION", VERSION}, {"CPUUSAGE", CPUUSAGE}, {"NET", NET},
    {"SYSTEM", SYSTEM}, {"CHIPSET", CHIPSET}, {"VIDEO", VIDEO}, {"TIMER", TIMER}, {"CURSKIN", CURSKIN},
    {"FRONTEND", FRONTEND}, {"EPG", EPG}, {"DEVICES", DEVICES}, {"TEMPERATURE", TEMPERATURE},
    {"HDDSLEEP", HDDSLEEP},
};

// Each keyword's settings, applied in this order: the Poll base restarts its timer on each.
enum Step { End, SetType, PollOn, PollOff, Interval, Monitor };
struct Keyword { const char* word; long code; int interval; Step steps[4]; };
const Keyword kKeywords[] = {
    {"DiskAll", DISKS, 10200, {SetType, PollOn, Interval}},
    {"DiskAllSleep", DISKSLEEP, 10200, {SetType, PollOn, Interval}},
    {"HDD", HDD, 0, {SetType, PollOff}},
    {"Flash", FLASH, 0, {SetType}},
    {"MemTotal", MEMTOTAL, 1200, {SetType, Interval, PollOn}},
    {"MemTotalLong", MEMTOTALLONG, 10000, {SetType, Interval, PollOn}},
    {"CpuUsage", CPUUSAGE, 1500, {SetType, Interval, PollOn, Monitor}},
    {"Version", VERSION, 0, {SetType, PollOff}},
    {"Net", NET, 10000, {Interval, SetType, PollOn}},
    {"System", SYSTEM, 0, {SetType, PollOff}},
    {"Chipset", CHIPSET, 0, {SetType, PollOff}},
    {"Video", VIDEO, 0, {SetType, PollOff}},
    {"Timers", TIMER, 0, {SetType, PollOff}},
    {"ActSkin", CURSKIN, 0, {SetType, PollOff}},
    {"TunerInfo", FRONTEND, 0, {SetType, PollOff}},
    {"EpgInfo", EPG, 0, {SetType, PollOff}},
    {"DevList", DEVICES, 0, {SetType, PollOff}},
    {"Temperature", TEMPERATURE, 10000, {Interval, SetType, PollOn}},
    {"HDDSleep", HDDSLEEP, 10000, {Interval, SetType, PollOn}},
};

const char* const kBullet = " \xE2\x80\xA2 ";

// A host value that is joined into a text must be text itself.
std::string text(py::handle v) {
  if (!py::isinstance<py::str>(v)) throw py::type_error("a text is needed");
  return v.cast<std::string>();
}

std::string format(const char* label, py::tuple args) {
  return py::str(var("_")(label)).attr("__mod__")(args).cast<std::string>();
}

// ---- velSysInfo ---------------------------------------------------------------------------

void init(py::object self, py::object type) {
  var("Converter").attr("__init__")(self, type);
  var("Poll").attr("__init__")(self);
  self.attr("type") = py::int_(long(VERSION));
  self.attr("percentlist") = py::list();
  self.attr("pfmt") = "%3d%%";
  self.attr("sfmt") = "$0";
  self.attr("cpuUsageMonitorVEL") = py::none();
  if (!py::isinstance<py::str>(type)) return;
  std::string word = type.cast<std::string>();
  for (const auto& k : kKeywords) {
    if (word != k.word) continue;
    for (Step step : k.steps) {
      switch (step) {
        case SetType: self.attr("type") = py::int_(k.code); break;
        case PollOn: self.attr("poll_enabled") = true; break;
        case PollOff: self.attr("poll_enabled") = false; break;
        case Interval: self.attr("poll_interval") = k.interval; break;
        case Monitor: self.attr("cpuUsageMonitorVEL") = var("velCpuUsageMonitor")(); break;
        case End: break;
      }
    }
    break;
  }
}

// The module function `name`'s text: its own probe straight, a replacement through Python.
template <typename Own, typename... Args>
std::string probe(const char* name, Own&& ownProbe, Args&&... args) {
  if (own(name)) return ownProbe();
  return str(var(name)(std::forward<Args>(args)...));
}

std::string flashLine() {
  return probe("devDiskInfo", [] { return diskInfo("/", "Flash", false); }, "/", "Flash");
}

std::string diskAll(long type) {
  std::string flash = flashLine();  // asked first, then the disk
  bool sleep = type == DISKSLEEP;
  std::string disk = probe("devDiskInfo", [&] { return diskInfo("/hdd/", "HDD", sleep); }, "/hdd/", "HDD", sleep);
  std::string t = flash + "\n" + disk;
  std::string latemp = probe("getTemperatura", temperature);
  if (!latemp.empty()) t += " - " + latemp;
  return t;
}

// The memory pair (free, total) in kB as getMemoria gives it, or nothing without one.
std::optional<std::pair<long long, long long>> memoryPair() {
  if (own("getMemoria")) {
    vsi::Memory mem = vsi::readMeminfo();
    if (mem.kind != vsi::Memory::Pair) return std::nullopt;
    return std::make_pair(mem.freeKb, mem.totalKb);
  }
  py::object mem = var("getMemoria")();
  if (mem.is_none() || py::len(mem) != 2) return std::nullopt;
  try {
    return std::make_pair(mem[py::int_(0)].cast<long long>(), mem[py::int_(1)].cast<long long>());
  } catch (py::cast_error&) {
    return std::nullopt;  // figures beyond 64 bits, or no whole numbers
  }
}

std::string memory(long type) {
  auto pair = memoryPair();
  // No reading, or figures no reading can give, leave nothing to show.
  auto f = pair ? vsi::memoryFigures(pair->first, pair->second) : std::nullopt;
  if (!f) return "";
  if (type == MEMTOTAL)
    return "RAM " + vsi::humanizer(f->totalBytes) + ", " + std::to_string(f->usedShare) + "% " + tr("used");
  std::string t = tr("RAM Memory") + " " + vsi::humanizer(f->totalBytes, 0) + " - " + tr("free") + ": " +
                  vsi::humanizer(f->freeBytes, 0) + " (" + std::to_string(f->freeShare) + "%)";
  std::string latemp = probe("getTemperatura", temperature);
  if (!latemp.empty()) t += " :: " + latemp;
  return t;
}

std::string version() {
  // The branding functions are asked in this order: brand, name, version, build.
  std::string brand = str(var("getMachineBrand")());
  std::string maquina = brand + " " + str(var("getMachineName")());
  std::string version = str(var("getImageVersion")());
  std::string cversion = version + "." + str(var("getImageBuild")());
  return maquina + " - Veltro " + cversion;
}

std::string systemText() {
  const char* cache = "/tmp/oeainfo";
  if (py::bool_(var("fileExists")(cache))) {
    auto content = fileio::readFile(cache);
    if (!content) throw py::value_error("cache unreadable");
    return *content;
  }
  py::object about = var("about");
  std::string t = "Kernel: " + text(about.attr("getKernelVersionString")()) + kBullet;
  t += "Python: " + text(about.attr("getPythonVersionString")()) + "\n";
  t += "GStreamer: " + vsi::gstreamerVersion(text(about.attr("getGStreamerVersionString")())) + "\n";
  std::string driversdate = vsi::driverDate(text(var("getDriverDate")()));
  t += "Drivers: " + driversdate + kBullet;
  t += "Enigma: " + vsi::imageDate(text(about.attr("getImageVersionString")()));
  if (!fileio::replaceFile(cache, t)) throw py::value_error("cache not written");
  return t;
}

std::string chipsetText() {
  const char* cache = "/tmp/oeainfoc";
  if (py::bool_(var("fileExists")(cache))) {
    auto content = fileio::readFile(cache);
    if (!content) throw py::value_error("cache unreadable");
    return *content;
  }
  py::object about = var("about");
  std::string t = "CPU: " + text(about.attr("getCPUString")()) + " ";
  t += "(" + text(about.attr("getCPUSpeedString")()[py::int_(1)]) + ")";
  std::string loscores = str(about.attr("getCpuCoresString")());
  if (loscores != "0" && loscores != "1" && !loscores.empty()) t += " x " + loscores;
  try {
    var("system")("uname -m >/tmp/typecpu");
    auto tipo = fileio::readFile("/tmp/typecpu");
    if (!tipo) throw py::value_error("no machine type");
    var("system")("rm -f /tmp/typecpu");
    if (!tipo->empty()) t += kBullet + *tipo;
  } catch (py::error_already_set&) {
  } catch (py::value_error&) {
  }
  if (!fileio::replaceFile(cache, t)) throw py::value_error("cache not written");
  return t;
}

std::string video() {
  py::object popen = var("popen");
  py::object mode = popen("cat /proc/stb/video/videomode");
  py::object aspect = popen("cat /proc/stb/video/aspect");
  std::string t;
  try {
    t = tr("Resolution : ") + str(mode.attr("read")()) + "\n";
    t += tr("Aspect Ratio : ") + str(aspect.attr("read")());
  } catch (...) {
    mode.attr("close")();
    aspect.attr("close")();
    throw;
  }
  mode.attr("close")();
  aspect.attr("close")();
  return t;
}

std::string timers() {
  py::object root = var("ElementTree").attr("parse")("/etc/enigma2/timers.xml").attr("getroot")();
  py::object time = var("time");
  std::string t;
  for (py::handle timer : root.attr("findall")("timer")) {
    py::object begin = timer.attr("get")("begin"), end = timer.attr("get")("end");
    auto when = [&](py::object secs) {
      return str(time.attr("strftime")("%c", time.attr("localtime")(py::float_(secs))));
    };
    std::string b = when(begin), e = when(end);
    t += tr("Start: ") + b + "\n" + tr("End: ") + e;
  }
  return t;
}

std::string activeSkin() {
  std::string path = str(var("resolveFilename")(var("SCOPE_ACTIVE_SKIN")));
  const std::string marker = "/usr/share/enigma2/";
  size_t at = path.find(marker);
  if (at == std::string::npos) throw py::value_error("no skin folder");
  std::string piece = path.substr(at + marker.size());
  piece = piece.substr(0, piece.find(marker));
  std::string name;
  for (char c : piece)
    if (c != '/') name += c;
  py::object picons = var("config").attr("misc").attr("picon_path").attr("value");
  return "Skin : " + name + "\n\n\n\n" + format("Picon folder: %s", py::make_tuple(picons));
}

std::string tunerInfo(py::object self) {
  const std::string blanks(23, ' ');
  try {
    py::object src = self.attr("source");
    auto percent = [](py::object v) {
      PyObject* times = PyNumber_Multiply(v.ptr(), py::int_(100).ptr());
      if (!times) throw py::error_already_set();
      PyObject* share = PyNumber_TrueDivide(times, py::int_(65535).ptr());
      Py_DECREF(times);
      if (!share) throw py::error_already_set();
      return py::str("%d %%").attr("__mod__")(py::reinterpret_steal<py::object>(share)).cast<std::string>();
    };
    std::string power = percent(src.attr("snr")), quality = percent(src.attr("agc"));
    return tr("Power: ") + power + blanks + tr("Quality: ") + quality;
  } catch (py::error_already_set&) {
  } catch (py::cast_error&) {
  }
  return tr("Power: ") + "0%" + blanks + tr("Quality: ") + "0%";
}

std::string epgInfo() {
  py::object config = var("config");
  py::object folder = config.attr("misc").attr("epgcachepath").attr("value");
  py::object days = config.attr("epg").attr("maxdays").attr("value");
  return format("Current location: %s", py::make_tuple(folder)) + "\n\n" +
         format("EPG Days: %s", py::make_tuple(days));
}

std::string devices() {
  std::string t;
  int counter = 1;
  for (py::handle e : var("choiceshdd")()) {
    t += std::to_string(counter) +
         format(". Device %s in %s mounted as %s", py::make_tuple(e[py::int_(1)], e[py::int_(2)], e[py::int_(0)])) +
         "\n";
    ++counter;
  }
  return t;
}

std::string cpuUsage(py::object self);

std::string branch(py::object self, long type) {
  switch (type) {
    case DISKS: case DISKSLEEP: return diskAll(type);
    case FLASH: return flashLine();
    case HDD: return probe("devDiskInfo", [] { return diskInfo("/hdd/", "HDD", false); }, "/hdd/", "HDD");
    case MEMTOTAL: case MEMTOTALLONG: return memory(type);
    case VERSION: return version();
    case CPUUSAGE: return cpuUsage(self);
    case NET: return probe("getInfoNet", infoNet);
    case TEMPERATURE: return probe("getTemperatura", temperature);
    case HDDSLEEP: return probe("hddDormido", hddSleep);
    case SYSTEM: return systemText();
    case CHIPSET: return chipsetText();
    case VIDEO: return video();
    case TIMER: return timers();
    case CURSKIN: return activeSkin();
    case FRONTEND: return tunerInfo(self);
    case EPG: return epgInfo();
    case DEVICES: return devices();
    default: return "";
  }
}

py::object getText(py::handle self) {
  // A source that fails leaves the element empty; the screen that shows it goes on.
  try {
    py::object type = get(self, "type");
    if (!py::isinstance<py::int_>(type)) return py::str("");
    return py::str(branch(py::reinterpret_borrow<py::object>(self), type.cast<long>()));
  } catch (py::error_already_set&) {
  } catch (py::cast_error&) {
  } catch (py::builtin_exception&) {
  }
  return py::str("");
}

py::object getValue(py::handle self) {
  long type = get(self, "type").cast<long>();
  if (type == MEMTOTAL) {
    auto pair = memoryPair();
    auto f = pair ? vsi::memoryFigures(pair->first, pair->second) : std::nullopt;
    if (!f) return py::float_(0.0);
    return py::float_(double(f->gaugeShare * 10000) / 100.0);
  }
  if (type == CPUUSAGE) {
    py::list list = get(self, "percentlist");
    double pos = py::len(list) ? list[0].cast<double>() : 0.0;
    if (pos == 0) pos = 1;
    return py::float_(pos * 10000 / 100);
  }
  return py::none();
}

void changed(py::object self, py::object what) {
  py::object kind = what[py::int_(0)];
  py::object specific = get(self, "CHANGED_SPECIFIC");
  if (!kind.equal(specific) || py::object(what[py::int_(1)]).equal(get(self, "type")))
    call(var("Converter"), "changed", self, what);
}

// ---- velCpuUsageMonitor -------------------------------------------------------------------

py::list toPython(const vsi::CpuSample& sample) {
  py::list out;
  for (const auto& r : sample) {
    py::list rec;
    rec.append(r.name);
    rec.append(r.total);
    rec.append(r.busy);
    out.append(rec);
  }
  return out;
}

vsi::CpuSample fromPython(py::handle sample) {
  vsi::CpuSample out;
  for (py::handle rec : sample)
    out.push_back({str(rec[py::int_(0)]), rec[py::int_(1)].cast<long long>(), rec[py::int_(2)].cast<long long>()});
  return out;
}

const char* const kCurrInfo = "_velCpuUsageMonitor__curr_info";
// The last sample in C++, beside the attribute that shows it to everyone else.
const char* const kKept = "_velCpuUsageMonitor__kept";

struct KeptSample {
  vsi::CpuSample sample;
  py::object list;                // what the attribute was set to
  std::vector<py::object> parts;  // its records, each followed by its three values
};

// The monitor's own methods, held so that a replacement is told apart by identity.
PyObject* g_pollx = nullptr;
PyObject* g_getCpusInfo = nullptr;

bool ownMethod(py::handle obj, const char* method, PyObject* function) {
  PyObject* m = PyObject_GetAttr(obj.ptr(), name(method).ptr());
  if (!m) {
    PyErr_Clear();  // the caller's own call of it then tells what is wrong
    return false;
  }
  bool same = PyMethod_Check(m) && PyMethod_GET_FUNCTION(m) == function && PyMethod_GET_SELF(m) == obj.ptr();
  Py_DECREF(m);
  return same;
}

KeptSample* keptOf(py::handle self) {
  PyObject* cap = PyObject_GetAttr(self.ptr(), name(kKept).ptr());
  if (!cap) {
    if (!PyErr_ExceptionMatches(PyExc_AttributeError)) throw py::error_already_set();
    PyErr_Clear();
    return nullptr;
  }
  auto* k = PyCapsule_IsValid(cap, kKept) ? static_cast<KeptSample*>(PyCapsule_GetPointer(cap, kKept)) : nullptr;
  Py_DECREF(cap);  // the instance holds it
  return k;
}

py::object number(long long n) { return py::reinterpret_steal<py::object>(PyLong_FromLongLong(n)); }

// Keeps `sample` as the monitor's last one, in C++ and as the attribute's list. A list and
// records that nobody but the monitor holds (`alone`) are refilled in place, which no one can
// see, rather than made anew on every computation.
void store(py::handle self, vsi::CpuSample sample, KeptSample* k, bool alone) {
  if (!k) {
    k = new KeptSample;
    PyObject* cap = PyCapsule_New(k, kKept, [](PyObject* c) {
      delete static_cast<KeptSample*>(PyCapsule_GetPointer(c, kKept));
    });
    if (!cap) {
      delete k;
      throw py::error_already_set();
    }
    set(self, kKept, py::reinterpret_steal<py::object>(cap));
  }
  bool refill = alone && k->sample.size() == sample.size();
  py::list list = refill ? py::list(k->list) : py::list(sample.size());
  if (!refill) k->parts.assign(sample.size() * 4, py::object());
  for (size_t i = 0; i < sample.size(); ++i) {
    const auto& r = sample[i];
    py::object* part = &k->parts[4 * i];
    // The names seldom change: the previous text objects serve again.
    bool sameName = i < k->sample.size() && k->sample[i].name == r.name && part[1];
    py::object name = sameName ? part[1] : py::str(r.name);
    py::object total = number(r.total), busy = number(r.busy);
    bool mine = refill && Py_REFCNT(part[0].ptr()) == 2;  // the list's and this one's
    py::object rec = mine ? part[0] : py::list(3);
    for (auto [at, value] : {std::pair{0, &name}, {1, &total}, {2, &busy}})
      if (PyList_SetItem(rec.ptr(), at, value->inc_ref().ptr()) != 0) throw py::error_already_set();
    if (!mine && PyList_SetItem(list.ptr(), Py_ssize_t(i), rec.inc_ref().ptr()) != 0) throw py::error_already_set();
    part[0] = std::move(rec), part[1] = std::move(name), part[2] = std::move(total), part[3] = std::move(busy);
  }
  if (!refill) set(self, kCurrInfo, list);
  k->sample = std::move(sample);
  k->list = std::move(list);
}

// Whether the attribute still holds the kept sample, record for record.
bool unchanged(const KeptSample& k, py::handle attr) {
  PyObject* l = attr.ptr();
  if (l != k.list.ptr() || !PyList_CheckExact(l) || size_t(PyList_GET_SIZE(l)) != k.sample.size()) return false;
  for (size_t i = 0; i < k.sample.size(); ++i) {
    PyObject* rec = PyList_GET_ITEM(l, i);
    if (rec != k.parts[4 * i].ptr() || PyList_GET_SIZE(rec) != 3) return false;
    for (size_t j = 0; j < 3; ++j)
      if (PyList_GET_ITEM(rec, j) != k.parts[4 * i + 1 + j].ptr()) return false;
  }
  return true;
}

void monitorInit(py::object self) {
  call(var("Poll"), "__init__", self);
  if (ownMethod(self, "getCpusInfo", g_getCpusInfo)) store(self, vsi::readCpuSample(), keptOf(self), false);
  else set(self, kCurrInfo, call(self, "getCpusInfo"));
  set(self, "poll_interval", py::int_(90000));
}

py::list pollx(py::object self) {
  // The previous sample is the attribute's: the kept one while nobody changed it.
  py::object attr = get(self, kCurrInfo);
  KeptSample* k = keptOf(self);
  vsi::CpuSample fromAttr;
  const vsi::CpuSample* prev = &fromAttr;
  bool kept = k && unchanged(*k, attr);
  if (kept) prev = &k->sample;
  else fromAttr = fromPython(attr);
  std::vector<vsi::Usage> shares;
  if (ownMethod(self, "getCpusInfo", g_getCpusInfo)) {
    vsi::CpuSample curr = vsi::readCpuSample();
    shares = vsi::usageShares(*prev, curr);
    // Held by the instance, the kept sample and `attr` only: nobody else can see a refill.
    bool alone = kept && Py_REFCNT(attr.ptr()) == 3;
    store(self, std::move(curr), k, alone);
  } else {
    py::list currPy = call(self, "getCpusInfo");
    set(self, kCurrInfo, currPy);
    shares = vsi::usageShares(*prev, fromPython(currPy));
  }
  py::list out(shares.size());
  for (size_t i = 0; i < shares.size(); ++i) {
    PyObject* v = shares[i].raised ? PyLong_FromLong(1) : PyFloat_FromDouble(shares[i].share);
    if (!v) throw py::error_already_set();
    PyList_SET_ITEM(out.ptr(), i, v);
  }
  return out;
}

// `pfmt % entry` for the default format "%3d%%", written to `out` when given; false where only
// Python can tell (no plain number, or one too large for 64 bits).
bool defaultFigure(py::handle entry, std::string* out) {
  long long n;
  if (PyFloat_CheckExact(entry.ptr())) {
    double v = PyFloat_AS_DOUBLE(entry.ptr());
    if (!(v > -1e18 && v < 1e18)) return false;
    n = static_cast<long long>(v);  // %d truncates toward zero
  } else if (PyLong_CheckExact(entry.ptr())) {
    int overflow = 0;
    n = PyLong_AsLongLongAndOverflow(entry.ptr(), &overflow);
    if (overflow) return false;
  } else {
    return false;
  }
  if (out) {
    *out = std::to_string(n);
    if (out->size() < 3) out->insert(0, 3 - out->size(), ' ');
    *out += '%';
  }
  return true;
}

std::string cpuUsage(py::object self) {
  py::object monitor = get(self, "cpuUsageMonitorVEL");
  py::list list = ownMethod(monitor, "pollx", g_pollx) ? pollx(monitor) : py::list(call(monitor, "pollx"));
  set(self, "percentlist", list);
  py::str sfmt = get(self, "sfmt");
  if (py::len(list) == 0) {
    list = py::list();
    for (int i = 0; i < 3; ++i) list.append(0);
    set(self, "percentlist", list);
  }
  py::object pfmt = get(self, "pfmt");
  bool plain = PyUnicode_CheckExact(pfmt.ptr()) && PyUnicode_CompareWithASCIIString(pfmt.ptr(), "%3d%%") == 0;
  std::string res = sfmt.cast<std::string>();
  // The list's length is asked again each time: a format may run code that changes it.
  for (size_t i = 0; i < py::len(list); ++i) {
    py::object entry = list[i];
    std::string marker = "$" + std::to_string(i), figure;
    bool shown = res.find(marker) != std::string::npos;
    // The default format of a plain number cannot fail: it is written only where shown. Any
    // other figure is written all the same, as a failing format ends the text.
    if (!plain || !defaultFigure(entry, shown ? &figure : nullptr)) figure = str(call(pfmt, "__mod__", entry));
    if (shown) res = vsi::replaceAll(std::move(res), marker, figure);
  }
  if (res.find("$?") != std::string::npos)
    res = vsi::replaceAll(std::move(res), "$?", std::to_string(long(py::len(list)) - 1));
  return "CPU: " + res;
}
}  // namespace

void defineConverter(py::module_& m) {
  py::dict ns;
  ns["__module__"] = m.attr("__name__");
  ns["__qualname__"] = "velSysInfo";
  for (const auto& c : kConstants) ns[c.name] = c.code;
  ns["__init__"] = method(&init, "init");
  ns["doSuspend"] = method([](py::object, py::object) {}, "doSuspend");
  ns["gotPercentage"] = method([](py::object, py::object) {}, "gotPercentage");
  py::object cached = m.attr("cached");
  ns["getText"] = cached(plainFunction<&getText>("getText"));
  ns["text"] = py::module_::import("builtins").attr("property")(ns["getText"]);
  ns["getValue"] = cached(plainFunction<&getValue>("getValue"));
  ns["range"] = 10000;
  ns["value"] = py::module_::import("builtins").attr("property")(ns["getValue"]);
  ns["changed"] = method(&changed, "changed");
  auto type = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyType_Type));
  py::object object = py::module_::import("builtins").attr("object");
  m.attr("velSysInfo") = type("velSysInfo", py::make_tuple(m.attr("Poll"), m.attr("Converter"), object), ns);
}

void defineMonitor(py::module_& m) {
  py::dict ns;
  ns["__module__"] = m.attr("__name__");
  ns["__qualname__"] = "velCpuUsageMonitor";
  ns["__init__"] = method(&monitorInit, "init");
  ns["getCpusCount"] = method([](py::object self) { return long(py::len(py::getattr(self, kCurrInfo))) - 1; },
                              "getCpusCount");
  py::cpp_function getCpusInfo([](py::object) { return toPython(vsi::readCpuSample()); }, py::name("getCpusInfo"));
  py::cpp_function pollxFunction(&pollx, py::name("pollx"));
  g_getCpusInfo = py::object(getCpusInfo).release().ptr();
  g_pollx = py::object(pollxFunction).release().ptr();
  ns["getCpusInfo"] = py::reinterpret_steal<py::object>(PyInstanceMethod_New(getCpusInfo.ptr()));
  ns["poll"] = method([](py::object) {}, "poll");
  ns["pollx"] = py::reinterpret_steal<py::object>(PyInstanceMethod_New(pollxFunction.ptr()));
  ns["connectCallback"] = method([](py::object, py::object) {}, "connectCallback");
  ns["disconnectCallback"] = method([](py::object, py::object) {}, "disconnectCallback");
  auto type = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyType_Type));
  py::object object = py::module_::import("builtins").attr("object");
  m.attr("velCpuUsageMonitor") = type("velCpuUsageMonitor", py::make_tuple(m.attr("Poll"), object), ns);
}
}  // namespace vsipy
