#include "converter.hpp"

#include <optional>

#include "binding.hpp"
#include "functions.hpp"
#include "monitor.hpp"
#include "strings.hpp"

namespace vsipy {
using binding::call;
using binding::get;
using binding::set;
using binding::str;
using binding::text;
using binding::tr;
using binding::var;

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

std::string format(const char* label, py::tuple args) {
  return py::str(var("_")(label)).attr("__mod__")(args).cast<std::string>();
}

void init(py::object self, py::object type) {
  var("Converter").attr("__init__")(self, type);
  var("Poll").attr("__init__")(self);
  self.attr("type") = py::int_(long(VERSION));
  self.attr("percentlist") = py::list();
  self.attr("pfmt") = binding::name("%3d%%");
  self.attr("sfmt") = binding::name("$0");
  self.attr("cpuUsageMonitorVEL") = py::none();
  if (!py::isinstance<py::str>(type)) return;
  // Compared as texts: a keyword that no UTF-8 can hold (a lone surrogate) matches nothing.
  for (const auto& k : kKeywords) {
    if (!type.equal(binding::name(k.word))) continue;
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

std::string diskAll(long type) {
  std::string flash = diskText("/", "Flash");  // asked first, then the disk
  std::string disk = diskText("/hdd/", "HDD", type == DISKSLEEP);
  std::string t = flash + "\n" + disk;
  std::string latemp = temperatureText();
  if (!latemp.empty()) t += " - " + latemp;
  return t;
}

std::string memory(long type) {
  auto f = memoryFigures();
  if (!f) return "";
  // Pieces in the order of the text: a replaced Humanizer or `_` is asked in that order.
  if (type == MEMTOTAL) {
    std::string t = "RAM " + sizeText(f->totalBytes);
    return t + ", " + std::to_string(f->usedShare) + "% " + tr("used");
  }
  std::string t = tr("RAM Memory") + " ";
  t += sizeText(f->totalBytes, true);
  t += " - " + tr("free") + ": ";
  t += sizeText(f->freeBytes, true);
  t += " (" + std::to_string(f->freeShare) + "%)";
  std::string latemp = temperatureText();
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

// Whether the cache file `cache` gives the text, which `text` then holds (nothing for a cache
// that cannot be read). The System and Chipset texts are cached in /tmp, where anyone may plant
// a name: a cache is only what a regular file that is not a link holds; anything else counts as
// none, and the text is built anew. Their text is nothing when a cache cannot be written.
bool isCached(const char* cache, std::optional<std::string>& text) {
  if (!py::bool_(var("fileExists")(cache))) return false;
  bool missing;
  text = fileio::readRegularFile(cache, missing);
  return text || !missing;
}

std::optional<std::string> systemText() {
  const char* cache = "/tmp/oeainfo";
  if (std::optional<std::string> t; isCached(cache, t)) return t;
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
  if (std::optional<std::string> t; isCached(cache, t)) return t;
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
    case FLASH: return diskText("/", "Flash");
    case HDD: return diskText("/hdd/", "HDD");
    case MEMTOTAL: case MEMTOTALLONG: return memory(type);
    case VERSION: return version();
    case CPUUSAGE: return cpuUsage(self);
    case NET: return netText();
    case TEMPERATURE: return temperatureText();
    case HDDSLEEP: return hddSleepText();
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
  long type = VERSION;  // also for a code no long holds: no code of the table either
  py::object code = get(self, "type");
  if (py::isinstance<py::int_>(code)) {
    try {
      type = code.cast<long>();
    } catch (py::cast_error&) {
    }
  }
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

// The plain types of the interpreter, exactly: a subclass may format otherwise.
struct PlainTypes {
  py::handle text = py::type::of(py::str()).release(), real = py::type::of(py::float_()).release(),
             whole = py::type::of(py::int_()).release(), list = py::type::of(py::list()).release();
};
bool isExactly(py::handle value, py::handle PlainTypes::*type) {
  static const PlainTypes types;
  return py::type::handle_of(value).is(types.*type);
}

// Whether `pfmt % entry` for the default format "%3d%%" is written here rather than by Python: a
// plain real or whole number within 64 bits, whose format cannot fail. It is then written to
// `out` when given.
bool isPlainFigure(py::handle entry, std::string* out) {
  long long n;
  if (isExactly(entry, &PlainTypes::real)) {
    double v = entry.cast<double>();
    if (!(v > -1e18 && v < 1e18)) return false;
    n = static_cast<long long>(v);  // %d truncates toward zero
  } else if (isExactly(entry, &PlainTypes::whole)) {
    try {
      n = entry.cast<long long>();
    } catch (py::cast_error&) {
      return false;  // beyond 64 bits
    }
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
  py::list list = usageShares(get(self, "cpuUsageMonitorVEL"));
  set(self, "percentlist", list);
  py::str sfmt = get(self, "sfmt");
  if (py::len(list) == 0) {
    list = py::list();
    for (int i = 0; i < 3; ++i) list.append(0);
    set(self, "percentlist", list);
  }
  py::object pfmt = get(self, "pfmt");
  bool plain = isExactly(pfmt, &PlainTypes::text) && pfmt.equal(binding::name("%3d%%"));
  // The constructor's template: entry 0 alone, as long as every entry is a plain number (a
  // figure holds no "$", so no later marker can appear).
  if (plain && isExactly(sfmt, &PlainTypes::text) && sfmt.equal(binding::name("$0")) && py::len(list) > 0 &&
      isExactly(list, &PlainTypes::list)) {
    bool numbers = true;
    for (size_t i = 0; numbers && i < py::len(list); ++i) numbers = isPlainFigure(list[i], nullptr);
    std::string figure;
    if (numbers && isPlainFigure(list[0], &figure)) return "CPU: " + figure;
  }
  std::string res = sfmt.cast<std::string>();
  // The list's length is asked again each time: a format may run code that changes it.
  for (size_t i = 0; i < py::len(list); ++i) {
    py::object entry = list[i];
    std::string marker = "$" + std::to_string(i), figure;
    bool shown = res.find(marker) != std::string::npos;
    // The default format of a plain number cannot fail: it is written only where shown. Any
    // other figure is written all the same, as a failing format ends the text.
    if (!plain || !isPlainFigure(entry, shown ? &figure : nullptr)) figure = str(call(pfmt, "__mod__", entry));
    if (shown) res = strings::replaceAll(std::move(res), marker, figure);
  }
  if (res.find("$?") != std::string::npos)
    res = strings::replaceAll(std::move(res), "$?", std::to_string(long(py::len(list)) - 1));
  return "CPU: " + res;
}
}  // namespace

void defineConverter(py::module_& m) {
  using binding::defMethod;
  py::dict ns;
  for (const auto& c : kConstants) ns[c.name] = c.code;
  py::module_ builtins = py::module_::import("builtins");
  py::object cls = binding::defineClass(
      "velSysInfo", py::make_tuple(m.attr("Poll"), m.attr("Converter"), builtins.attr("object")), ns);
  defMethod(cls, "__init__", &init, py::arg("type"));
  defMethod(cls, "doSuspend", [](py::object, py::object) {}, py::arg("suspended"));
  defMethod(cls, "gotPercentage", [](py::object, py::object) {}, py::arg("list"));
  // The outputs: plain functions, each wrapped as the host's `cached` wraps one of a converter.
  py::object cached = m.attr("cached"), property = builtins.attr("property");
  py::object text = cached(pyapi::plainFunction<&getText>("getText"));
  cls.attr("getText") = text;
  cls.attr("text") = property(text);
  py::object value = cached(pyapi::plainFunction<&getValue>("getValue"));
  cls.attr("getValue") = value;
  cls.attr("range") = 10000;
  cls.attr("value") = property(value);
  defMethod(cls, "changed", &changed, py::arg("what"));
  m.attr("velSysInfo") = cls;
}
}  // namespace vsipy
