// The converter class and its processor-usage monitor.
#include <pybind11/stl.h>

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
  // Compared as texts: a keyword that no UTF-8 can hold (a lone surrogate) matches nothing.
  for (const auto& k : kKeywords) {
    if (PyUnicode_CompareWithASCIIString(type.ptr(), k.word) != 0) continue;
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

// The figures of the memory pair (free, total) in kB as getMemoria gives it; nothing without
// a pair, or for figures no reading can give.
std::optional<vsi::MemoryFigures> memoryFigures() {
  if (own("getMemoria")) {
    vsi::Memory mem = vsi::readMeminfo();
    if (mem.kind != vsi::Memory::Pair) return std::nullopt;
    return vsi::memoryFigures(mem.freeKb, mem.totalKb);
  }
  py::object mem = var("getMemoria")();
  if (mem.is_none() || py::len(mem) != 2) return std::nullopt;
  try {
    long long freeKb = mem[py::int_(0)].cast<long long>();  // asked in this order
    long long totalKb = mem[py::int_(1)].cast<long long>();
    return vsi::memoryFigures(freeKb, totalKb);
  } catch (py::cast_error&) {
    return std::nullopt;  // figures beyond 64 bits, or no whole numbers
  }
}

std::string memory(long type) {
  auto f = memoryFigures();
  if (!f) return "";
  // Pieces in the order of the text: a replaced Humanizer or `_` is asked in that order.
  if (type == MEMTOTAL) {
    std::string t = "RAM " + humanize(f->totalBytes);
    return t + ", " + std::to_string(f->usedShare) + "% " + tr("used");
  }
  std::string t = tr("RAM Memory") + " ";
  t += humanize(f->totalBytes, true);
  t += " - " + tr("free") + ": ";
  t += humanize(f->freeBytes, true);
  t += " (" + std::to_string(f->freeShare) + "%)";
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

// The System and Chipset texts are cached in a file in /tmp, where anyone may plant a name: a
// cache is only what a regular file that is not a link holds; anything else counts as none and
// is built anew. Nothing when a cache cannot be read or written.
bool fromCache(const char* cache, std::optional<std::string>& text) {
  if (!py::bool_(var("fileExists")(cache))) return false;
  bool missing;
  text = fileio::readRegularFile(cache, missing);
  return text || !missing;
}

std::optional<std::string> systemText() {
  const char* cache = "/tmp/oeainfo";
  if (std::optional<std::string> t; fromCache(cache, t)) return t;
  py::object about = var("about");
  std::string t = "Kernel: " + text(about.attr("getKernelVersionString")()) + kBullet;
  t += "Python: " + text(about.attr("getPythonVersionString")()) + "\n";
  t += "GStreamer: " + vsi::gstreamerVersion(text(about.attr("getGStreamerVersionString")())) + "\n";
  std::string driversdate = vsi::driverDate(text(var("getDriverDate")()));
  t += "Drivers: " + driversdate + kBullet;
  t += "Enigma: " + vsi::imageDate(text(about.attr("getImageVersionString")()));
  if (!fileio::replaceFile(cache, t)) return std::nullopt;
  return t;
}

// The whole output of "uname -m", read from a pipe: a scratch file under a fixed name in /tmp
// could be a link someone planted, and the shell's redirection would write through it.
// Nothing when the command cannot be run or its output read.
std::optional<std::string> machineType() {
  try {
    py::object pipe = var("popen")("uname -m");
    std::string tipo;
    try {
      tipo = str(pipe.attr("read")());
    } catch (...) {
      pipe.attr("close")();
      throw;
    }
    pipe.attr("close")();  // waits for the command; its status is not looked at
    return tipo;
  } catch (py::error_already_set&) {
    return std::nullopt;  // no shell to run it: the text goes on without the machine type
  } catch (py::cast_error&) {
    return std::nullopt;  // an output with no UTF-8 form: the same
  }
}

std::optional<std::string> chipsetText() {
  const char* cache = "/tmp/oeainfoc";
  if (std::optional<std::string> t; fromCache(cache, t)) return t;
  py::object about = var("about");
  std::string t = "CPU: " + text(about.attr("getCPUString")()) + " ";
  t += "(" + text(about.attr("getCPUSpeedString")()[py::int_(1)]) + ")";
  std::string loscores = str(about.attr("getCpuCoresString")());
  if (loscores != "0" && loscores != "1" && !loscores.empty()) t += " x " + loscores;
  if (auto tipo = machineType(); tipo && !tipo->empty()) t += kBullet + *tipo;
  if (!fileio::replaceFile(cache, t)) return std::nullopt;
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

// Nothing for a skin path outside the skins' folder: it names no skin.
std::optional<std::string> activeSkin() {
  std::string path = str(var("resolveFilename")(var("SCOPE_ACTIVE_SKIN")));
  const std::string marker = "/usr/share/enigma2/";
  size_t at = path.find(marker);
  if (at == std::string::npos) return std::nullopt;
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
    py::object src = get(self, "source");
    auto percent = [](py::object v) { return str(py::str("%d %%").attr("__mod__")(v * py::int_(100) / py::int_(65535))); };
    std::string power = percent(get(src, "snr"));
    std::string quality = percent(get(src, "agc"));
    return tr("Power: ") + power + blanks + tr("Quality: ") + quality;
  } catch (py::error_already_set&) {
    // no source, a figure missing or no number, a failing translation: both figures read 0
  } catch (py::cast_error&) {
    // a translation with no UTF-8 form: the same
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

// The text of the type; nothing where a cached text cannot be read or written.
std::optional<std::string> branch(py::object self, long type) {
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
  try {
    py::object type = get(self, "type");
    if (!py::isinstance<py::int_>(type)) return py::str("");
    return py::str(branch(py::reinterpret_borrow<py::object>(self), type.cast<long>()).value_or(""));
  } catch (py::error_already_set&) {
    // a host source or a replaced probe that fails: the element stays empty, the screen goes on
  } catch (py::cast_error&) {
    // a host value of another kind than the text needs (a type code past a long): the same
  } catch (py::builtin_exception&) {
    // a host value that is no text where the text joins one in: the same
  }
  return py::str("");
}

py::object getValue(py::handle self) {
  py::object code = get(self, "type");
  int overflow = 0;
  long type = PyLong_Check(code.ptr()) ? PyLong_AsLongAndOverflow(code.ptr(), &overflow) : VERSION;
  if (overflow) type = VERSION;  // no code of the table either
  if (type == MEMTOTAL) {
    auto f = memoryFigures();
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

// A list of `items`, made once every item exists: no slot of it is ever seen empty.
py::list listOf(std::vector<py::object>& items) {
  PyObject* l = PyList_New(Py_ssize_t(items.size()));
  if (!l) throw py::error_already_set();
  for (size_t i = 0; i < items.size(); ++i) PyList_SET_ITEM(l, Py_ssize_t(i), items[i].release().ptr());
  return py::reinterpret_steal<py::list>(l);
}

py::list record(py::object name, long long total, long long busy) {
  std::vector<py::object> items{std::move(name), py::int_(total), py::int_(busy)};
  return listOf(items);
}

py::list toPython(const vsi::CpuSample& sample) {
  std::vector<py::object> records;
  records.reserve(sample.size());
  for (const auto& r : sample) records.push_back(record(py::str(r.name), r.total, r.busy));
  return listOf(records);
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
  py::object list;                  // what the attribute was set to
  std::vector<py::object> records;  // its records
  std::vector<py::object> names;    // the name each record was given
};

// The monitor class the module made, and its own entries for pollx and getCpusInfo, held so
// that a replacement is told apart by identity.
PyTypeObject* g_monitorType = nullptr;
PyObject* g_ownPollx = nullptr;
PyObject* g_ownGetCpusInfo = nullptr;

// Whether `obj.method` is the monitor's own one, the class's entry `own`: found on the class of
// the monitor that the module made, and not covered by an attribute of the instance. Asked
// without making the bound method that a lookup would.
bool ownMethod(py::handle obj, const char* method, PyObject* own) {
  if (Py_TYPE(obj.ptr()) == g_monitorType) {
    if (_PyType_Lookup(g_monitorType, name(method).ptr()) != own) return false;
    auto dict = py::reinterpret_steal<py::object>(PyObject_GenericGetDict(obj.ptr(), nullptr));
    if (!dict) throw py::error_already_set();
    return !py::reinterpret_borrow<py::dict>(dict).contains(name(method));
  }
  // The caller's own call of a method that cannot be looked up then tells what is wrong.
  py::object m = py::getattr(obj, name(method), py::none());
  return PyMethod_Check(m.ptr()) && PyMethod_GET_FUNCTION(m.ptr()) == PyInstanceMethod_GET_FUNCTION(own) &&
         PyMethod_GET_SELF(m.ptr()) == obj.ptr();
}

KeptSample* keptOf(py::handle self) {
  auto cap = py::reinterpret_steal<py::object>(PyObject_GetAttr(self.ptr(), name(kKept).ptr()));
  if (!cap) {
    if (!PyErr_ExceptionMatches(PyExc_AttributeError)) throw py::error_already_set();
    PyErr_Clear();  // a monitor before its first sample keeps none yet
    return nullptr;
  }
  if (!PyCapsule_IsValid(cap.ptr(), kKept)) return nullptr;
  return static_cast<KeptSample*>(PyCapsule_GetPointer(cap.ptr(), kKept));  // the instance holds it
}

// Keeps `sample` as the monitor's last one, in C++ and as the attribute: a list of new records,
// so that a list or a record someone else holds never changes. Gives the sample.
vsi::CpuSample store(py::handle self, vsi::CpuSample sample, KeptSample* k) {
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
  const size_t n = sample.size();
  std::vector<py::object> names(n), records(n);
  for (size_t i = 0; i < n; ++i) {
    // The names seldom change: the previous texts serve again.
    bool same = i < k->sample.size() && k->sample[i].name == sample[i].name;
    names[i] = same ? k->names[i] : py::str(sample[i].name);
    records[i] = record(names[i], sample[i].total, sample[i].busy);
  }
  std::vector<py::object> items = records;
  py::list list = listOf(items);
  // What the monitor held before is let go only on return, when `k` is no longer used: the
  // last reference to an old record may run outside code, which could drop the capsule.
  KeptSample old{std::move(k->sample), std::move(k->list), std::move(k->records), std::move(k->names)};
  k->sample = sample;
  k->list = list;
  k->records = std::move(records);
  k->names = std::move(names);
  set(self, kCurrInfo, list);
  return sample;
}

// Whether the attribute still holds the kept sample: the kept list, its records, and in them
// the kept names and figures.
bool unchanged(const KeptSample& k, py::handle attr) {
  PyObject* l = attr.ptr();
  if (l != k.list.ptr() || !PyList_CheckExact(l) || size_t(PyList_GET_SIZE(l)) != k.sample.size()) return false;
  auto is = [](PyObject* v, long long want) {
    if (!PyLong_CheckExact(v)) return false;
    int overflow = 0;
    long long got = PyLong_AsLongLongAndOverflow(v, &overflow);
    return !overflow && got == want;
  };
  for (size_t i = 0; i < k.sample.size(); ++i) {
    PyObject* rec = PyList_GET_ITEM(l, i);
    if (rec != k.records[i].ptr() || PyList_GET_SIZE(rec) != 3 || PyList_GET_ITEM(rec, 0) != k.names[i].ptr() ||
        !is(PyList_GET_ITEM(rec, 1), k.sample[i].total) || !is(PyList_GET_ITEM(rec, 2), k.sample[i].busy))
      return false;
  }
  return true;
}

void monitorInit(py::object self) {
  call(var("Poll"), "__init__", self);
  if (ownMethod(self, "getCpusInfo", g_ownGetCpusInfo)) store(self, vsi::readCpuSample(), keptOf(self));
  else set(self, kCurrInfo, call(self, "getCpusInfo"));
  set(self, "poll_interval", py::int_(90000));
}

py::list pollx(py::object self) {
  // The previous sample is the attribute's: the kept one while nobody changed it. The new one
  // is stored first, so a previous one that cannot be read spoils this poll alone.
  py::object prevAttr = get(self, kCurrInfo);
  std::optional<vsi::CpuSample> prev;
  if (KeptSample* k = keptOf(self); k && unchanged(*k, prevAttr)) prev = k->sample;
  vsi::CpuSample curr;
  if (ownMethod(self, "getCpusInfo", g_ownGetCpusInfo)) {
    curr = store(self, vsi::readCpuSample(), keptOf(self));  // a copy: Python code runs below
  } else {
    py::object currPy = call(self, "getCpusInfo");
    set(self, kCurrInfo, currPy);
    curr = fromPython(currPy);
  }
  if (!prev) prev = fromPython(prevAttr);
  std::vector<vsi::Usage> shares = vsi::usageShares(*prev, curr);
  std::vector<py::object> out;
  out.reserve(shares.size());
  for (const auto& s : shares) out.push_back(s.raised ? py::object(py::int_(1)) : py::object(py::float_(s.share)));
  return listOf(out);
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
  py::list list = ownMethod(monitor, "pollx", g_ownPollx) ? pollx(monitor) : py::list(call(monitor, "pollx"));
  set(self, "percentlist", list);
  py::str sfmt = get(self, "sfmt");
  if (py::len(list) == 0) {
    list = py::list();
    for (int i = 0; i < 3; ++i) list.append(0);
    set(self, "percentlist", list);
  }
  py::object pfmt = get(self, "pfmt");
  bool plain = PyUnicode_CheckExact(pfmt.ptr()) && PyUnicode_CompareWithASCIIString(pfmt.ptr(), "%3d%%") == 0;
  // The constructor's template: entry 0 alone, as long as every entry is a plain number (a
  // figure holds no "$", so no later marker can appear).
  if (plain && PyUnicode_CheckExact(sfmt.ptr()) && PyUnicode_CompareWithASCIIString(sfmt.ptr(), "$0") == 0 &&
      PyList_CheckExact(list.ptr())) {
    Py_ssize_t n = PyList_GET_SIZE(list.ptr());
    bool numbers = n > 0;
    for (Py_ssize_t i = 0; numbers && i < n; ++i) numbers = defaultFigure(PyList_GET_ITEM(list.ptr(), i), nullptr);
    std::string figure;
    if (numbers && defaultFigure(PyList_GET_ITEM(list.ptr(), 0), &figure)) return "CPU: " + figure;
  }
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
  ns["getCpusInfo"] = method([](py::object) { return toPython(vsi::readCpuSample()); }, "getCpusInfo");
  ns["poll"] = method([](py::object) {}, "poll");
  ns["pollx"] = method(&pollx, "pollx");
  g_ownPollx = py::object(ns["pollx"]).release().ptr();
  g_ownGetCpusInfo = py::object(ns["getCpusInfo"]).release().ptr();
  ns["connectCallback"] = method([](py::object, py::object) {}, "connectCallback");
  ns["disconnectCallback"] = method([](py::object, py::object) {}, "disconnectCallback");
  auto type = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyType_Type));
  py::object object = py::module_::import("builtins").attr("object");
  py::object cls = type("velCpuUsageMonitor", py::make_tuple(m.attr("Poll"), object), ns);
  g_monitorType = reinterpret_cast<PyTypeObject*>(cls.inc_ref().ptr());
  m.attr("velCpuUsageMonitor") = cls;
}
}  // namespace vsipy
