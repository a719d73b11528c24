// Module functions of the converter: memory, disk, temperature and network probes.
#include "functions.hpp"

#include "binding.hpp"
#include "fastpath.hpp"

namespace vsipy {
using binding::call;
using binding::get;
using binding::module;
using binding::name;
using binding::str;
using binding::tr;
using binding::var;

namespace {

// The module functions the texts call by name, and the host's statvfs that devDiskInfo calls.
binding::Named g_getMemoria("getMemoria"), g_devDiskInfo("devDiskInfo"), g_hddDormido("hddDormido"),
    g_getTemperatura("getTemperatura"), g_getInfoNet("getInfoNet"), g_humanizer("Humanizer"), g_statvfs("statvfs");

// The text of the module function `named` called with `args`, as the texts ask for it.
template <typename Own, typename... Args>
std::string probeText(const binding::Named& named, Own&& ownProbe, Args&&... args) {
  auto found = named.find(module());
  if (found.isOwn) return ownProbe();
  return str(found.object(std::forward<Args>(args)...));
}

py::object getMemoria() {
  vsi::Memory mem = vsi::readMeminfo();
  switch (mem.kind) {
    case vsi::Memory::Pair: return py::make_tuple(mem.freeKb, mem.totalKb);
    case vsi::Memory::NoTotal: return py::none();
    default: return py::make_tuple(0, 0);
  }
}

// By the host's arithmetic: the operators as the interpreter applies them to any two values.
py::object floorDivide(py::handle a, py::handle b) {
  static const py::handle f = py::object(py::module_::import("operator").attr("floordiv")).release();
  return f(a, b);
}

py::object divideWithRest(py::handle a, py::handle b) {
  static const py::handle f = py::object(py::module_::import("builtins").attr("divmod")).release();
  return f(a, b);
}

// Humanizer of any number, by the host's arithmetic: sizes beyond 64 bits too. There is no
// larger unit than Gb, also where the quotient is too large for a real number: it is then
// written exactly, cut as "%d" cuts or rounded as "%.2f" rounds.
std::string sizeTextOfAny(py::handle size, int ndec) {
  static const py::handle wholeNumber = py::type::of(py::int_(0)).release();
  if (py::type::of(size).is(wholeNumber)) {
    try {
      return vsi::sizeText(size.cast<long long>(), ndec);
    } catch (py::cast_error&) {
      // beyond 64 bits: by the host's arithmetic below
    }
  }
  auto format = [](const char* f, py::handle v) { return str(py::str(f).attr("__mod__")(v)); };
  if (size < py::int_(1024)) return format("%d bytes", size);
  struct Unit { long long below, divisor; const char *whole, *two; };
  static const Unit units[] = {{1048576, 1024, "%d Kb", "%.2f Kb"},
                               {1073741824, 1048576, "%d Mb", "%.2f Mb"},
                               {0, 1073741824, "%d Gb", "%.2f Gb"}};
  const Unit* u = units;
  while (u->below && !(size < py::int_(u->below))) ++u;
  py::int_ divisor(u->divisor);
  try {
    return format(ndec == 0 ? u->whole : u->two, size / divisor);
  } catch (py::error_already_set& e) {
    if (u->below || !e.matches(PyExc_OverflowError)) throw;
    // a whole number whose quotient no real number holds: written exactly
  }
  if (ndec == 0) return str(floorDivide(size, divisor)) + " Gb";
  py::object qr = divideWithRest(size * py::int_(100), divisor);
  py::object hundredths = qr[py::int_(0)], rest = qr[py::int_(1)];
  py::object twice = rest * py::int_(2);
  bool tie = twice.equal(divisor);
  if (divisor < twice || (tie && py::bool_(hundredths & py::int_(1)))) hundredths = hundredths + py::int_(1);
  std::string digits = str(hundredths);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2) + " Gb";
}

// The module function Humanizer: any ndec that does not equal 0 (1, 1.5, None) asks for two
// decimals.
std::string humanizer(py::object size, py::object ndec) { return sizeTextOfAny(size, ndec.equal(py::int_(0)) ? 0 : 2); }

// Humanizer(size), or Humanizer(size, 0) when `whole`, for a size the host side gave.
std::string sizeText(py::handle size, bool whole) {
  auto found = g_humanizer.find(module());
  if (found.isOwn) return sizeTextOfAny(size, whole ? 0 : 2);
  return str(whole ? found.object(size, 0) : found.object(size));
}

// The usage text of the figures by the host's arithmetic: figures of any size, a replaced
// Humanizer asked with its arguments, in the order of the text.
std::string usageText(py::object bsize, py::object blocks, py::object bfree, py::object bavail,
                      const std::string& txtini) {
  std::string percent = "(" + str(floorDivide(py::int_(100) * bavail, blocks)) + "%)";
  py::object total = bsize * blocks, free = bfree * bsize;
  if (total.equal(py::int_(0))) return "";
  std::string t = txtini + sizeText(total, false);
  t += ", " + sizeText(free, false);
  return t + " " + percent + " " + tr("free");
}

std::string usageText(const vsi::DiskStats& st, const std::string& txtini) {
  return usageText(py::int_(st.bsize), py::int_(st.blocks), py::int_(st.bfree), py::int_(st.bavail), txtini);
}

// The same with the figures that a replaced statvfs gives for `ruta`.
std::string usageText(const std::string& ruta, const std::string& txtini, const py::object& statvfs) {
  py::object stat = statvfs(ruta);  // whatever it raises gives no line
  py::object bavail = get(stat, "f_bavail"), blocks = get(stat, "f_blocks");
  py::object bsize = get(stat, "f_bsize"), bfree = get(stat, "f_bfree");
  return usageText(bsize, blocks, bfree, bavail, txtini);
}

// devDiskInfo's text of the path `ruta` (":" and a blank follow a label).
std::string diskInfo(const std::string& ruta, std::string txtini, bool sleepTest) {
  std::string label = txtini;
  if (!txtini.empty()) txtini += ": ";
  try {
    if (sleepTest && ruta == "/hdd/") {
      std::string cadret;
      py::object mgr = var("harddiskmanager");
      if (py::bool_(call(mgr, "HDDCount"))) {
        for (py::handle entry : call(mgr, "HDDList")) {
          py::object hdd = entry[py::int_(1)];
          py::object phys = get(hdd, "phys_path");
          bool internal = call(phys, "__contains__", name("pci")).cast<bool>() ||
                          call(phys, "__contains__", name("ahci")).cast<bool>();
          if (internal && py::bool_(call(hdd, "isSleeping")) && py::bool_(get(hdd, "max_idle_time"))) {
            cadret = tr("Sleep");
            break;
          }
        }
      }
      if (!cadret.empty()) return txtini + "(" + cadret + ")";
    }
    auto statvfs = g_statvfs.find(module());
    if (!statvfs.isOwn) return usageText(ruta, txtini, statvfs.object);
    auto st = vsi::statDisk(ruta);
    if (!st) return "";
    // A file system past 64 bits of bytes is counted in the host's whole numbers, and a replaced
    // Humanizer is asked.
    if (!vsi::diskFiguresFit(*st) || !g_humanizer.find(module()).isOwn) return usageText(*st, txtini);
    return vsi::diskUsageText(*st, label, tr("free"));
  } catch (py::error_already_set&) {
    return "";  // a disk registry that fails, or a failing translation: no line
  } catch (py::cast_error&) {
    return "";  // a translation with no UTF-8 form: no line
  }
}

std::string devDiskInfo(py::object ruta, std::string txtini, py::object sidormido) {
  try {
    bool sleepTest = py::bool_(sidormido);
    if (!py::isinstance<py::str>(ruta)) return "";
    return diskInfo(ruta.cast<std::string>(), std::move(txtini), sleepTest);
  } catch (py::error_already_set&) {
    return "";  // a sleep flag whose truth test fails: no line
  } catch (py::cast_error&) {
    return "";  // a path with no UTF-8 form: no line
  }
}

std::string hddDormido() {
  std::string ret, cad;
  py::object mgr = var("harddiskmanager");
  if (py::bool_(call(mgr, "HDDCount"))) {
    for (py::handle entry : call(mgr, "HDDList")) {
      py::object hdd = entry[py::int_(1)];
      py::object mount = get(hdd, "mount_path");
      cad += "\n" + str(mount) + " - " + str(get(hdd, "disk_path")) + " - " + str(get(hdd, "max_idle_time"));
      if (mount.equal(name("/media/hdd")) && py::bool_(call(hdd, "isSleeping")) &&
          py::bool_(get(hdd, "max_idle_time"))) {
        ret = "HDD: " + tr("Off");
        cad += " :: " + ret;
        break;
      }
    }
  }
  // Created or emptied, then written; nothing reads it back.
  const char* log = "/tmp/testhdd.log";
  if (!fileio::writeLog(log, cad, false)) pyapi::raiseOsError(log);
  return ret;
}

py::list choiceshdd() {
  py::list out;
  py::object exists = var("path").attr("exists");
  for (py::handle p : var("harddiskmanager").attr("getMountedPartitions")()) {
    py::object mountpoint = p.attr("mountpoint"), device = p.attr("device");
    if (py::bool_(exists(mountpoint)) && !mountpoint.equal(py::str("/")) && !device.is_none())
      out.append(py::make_tuple(mountpoint, p.attr("description"), device));
  }
  return out;
}

std::string getTemperatura() {
  // Each source fails on its own: what an earlier one made stays, and the next one is asked.
  vsi::Label label = [](const char* word) -> std::optional<std::string> {
    try {
      return tr(word);
    } catch (py::error_already_set&) {
      return std::nullopt;  // a failing translation fails that source alone
    } catch (py::cast_error&) {
      return std::nullopt;  // as does one with no UTF-8 form
    }
  };
  std::string cret = vsi::boxTemperature(label);
  try {
    if (cret.empty()) {
      std::string reading = py::str(var("getTempSensor")());
      auto shown = reading != "0" && !reading.empty() ? label("System") : std::nullopt;
      if (shown) cret = *shown + ": " + reading + "\xC2\xB0" "C";
    }
  } catch (py::error_already_set&) {
    // a replaced sensor reading that fails: the thermal zone is asked next
  } catch (py::cast_error&) {
    // a reading with no UTF-8 form: the same
  }
  // Read straight away: a thermal zone that is not there reads as nothing, like one that
  // cannot be read.
  if (cret.empty()) {
    if (auto content = fileio::readFile(vsi::kThermalZone)) cret = vsi::thermalTemperature(*content, label);
  }
  return cret;
}

std::string getTempSensor() {
  try {
    return str(py::int_(var("CurrTemp")()));
  } catch (py::error_already_set&) {
    return "";  // no sensor registry, or a reading that is no number: no reading
  } catch (py::cast_error&) {
    return "";  // the same
  }
}

py::object currTemp() {
  py::object sensors = get(binding::hostModule("Components.Sensors"), "sensors");
  py::object m1 = py::float_(0.1), m2 = py::float_(0.1);
  py::list table;
  for (int i = 0; i < 10; ++i) table.append(0);
  size_t n = py::len(sensors.attr("getSensorsList")(sensors.attr("TYPE_TEMPERATURE")));
  long top = -1;
  for (size_t i = 0; i < n; ++i) {
    py::object v = sensors.attr("getSensorValue")(i);
    if (i >= 10) throw py::index_error("no slot for an eleventh sensor");
    table[i] = v;
    if (m1 < v) {
      m1 = v;
      top = long(i);
    }
  }
  for (size_t i = 0; i < n; ++i)
    if (m2 < table[i] && long(i) != top) m2 = table[i];
  if (m2.equal(py::float_(0.1))) m2 = m1;
  return (m1 + m2) / py::int_(2);
}

std::string getInfoNet() {
  std::string ret;
  py::object net = get(binding::hostModule("Components.Network"), "iNetwork");
  py::list adapters(call(net, "getAdapterList"));
  if (py::len(adapters) == 0) return "";
  if (py::len(call(net, "getConfiguredAdapters")) < 2 &&
      py::bool_(call(var("path"), "exists", name("/etc/default_gw"))))
    var("unlink")("/etc/default_gw");
  for (py::handle iface : adapters) {
    if (call(net, "getAdapterAttribute", iface, name("up")).is(py::bool_(true))) {
      call(net, "loadNameserverConfig");
      ret = "IP: " + str(call(net, "getAdapterAttribute", iface, name("ip")));
      if (py::bool_(call(net, "getAdapterAttribute", iface, name("dhcp")))) ret += " (DHCP)";
      break;
    }
  }
  return vsi::cleanNetText(ret);
}
}  // namespace

std::string diskText(const char* ruta, const char* txtini) {
  return probeText(g_devDiskInfo, [&] { return diskInfo(ruta, txtini, false); }, ruta, txtini);
}

std::string diskText(const char* ruta, const char* txtini, bool sidormido) {
  return probeText(g_devDiskInfo, [&] { return diskInfo(ruta, txtini, sidormido); }, ruta, txtini, sidormido);
}

std::string temperatureText() { return probeText(g_getTemperatura, getTemperatura); }
std::string netText() { return probeText(g_getInfoNet, getInfoNet); }
std::string hddSleepText() { return probeText(g_hddDormido, hddDormido); }

std::optional<vsi::MemoryFigures> memoryFigures() {
  auto found = g_getMemoria.find(module());
  if (found.isOwn) {
    vsi::Memory mem = vsi::readMeminfo();
    if (mem.kind != vsi::Memory::Pair) return std::nullopt;
    return vsi::memoryFigures(mem.freeKb, mem.totalKb);
  }
  py::object mem = found.object();
  if (mem.is_none() || py::len(mem) != 2) return std::nullopt;
  try {
    long long freeKb = mem[py::int_(0)].cast<long long>();  // asked in this order
    long long totalKb = mem[py::int_(1)].cast<long long>();
    return vsi::memoryFigures(freeKb, totalKb);
  } catch (py::cast_error&) {
    return std::nullopt;  // figures beyond 64 bits, or no whole numbers
  }
}

std::string sizeText(long long size, bool whole) {
  auto found = g_humanizer.find(module());
  if (found.isOwn) return vsi::sizeText(size, whole ? 0 : 2);
  return str(whole ? found.object(size, 0) : found.object(size));
}

void defineProbes(py::module_& m) {
  m.def("getMemoria", &getMemoria);
  m.def("devDiskInfo", &devDiskInfo, py::arg("ruta") = "/", py::arg("txtini") = "", py::arg("sidormido") = false);
  m.def("hddDormido", &hddDormido);
  m.def("choiceshdd", &choiceshdd);
  m.def("Humanizer", &humanizer, py::arg("size"), py::arg("ndec") = py::int_(2));
  m.def("getTemperatura", &getTemperatura);
  m.def("getTempSensor", &getTempSensor);
  m.def("CurrTemp", &currTemp);
  m.def("getInfoNet", &getInfoNet);
  for (binding::Named* named : {&g_getMemoria, &g_devDiskInfo, &g_hddDormido, &g_getTemperatura, &g_getInfoNet,
                                &g_humanizer, &g_statvfs})
    named->keepOwn(m);
}
}  // namespace vsipy
