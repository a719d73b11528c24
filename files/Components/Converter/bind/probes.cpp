// Module functions of the converter: memory, disk, temperature and network probes.
#include "../core/probes.hpp"
#include "common.hpp"

namespace vsipy {
namespace {

py::object getMemoria() {
  vsi::Memory mem = vsi::readMeminfo();
  switch (mem.kind) {
    case vsi::Memory::Pair: return py::make_tuple(mem.freeKb, mem.totalKb);
    case vsi::Memory::NoTotal: return py::none();
    default: return py::make_tuple(0, 0);
  }
}

py::object steal(PyObject* result) {
  if (!result) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(result);
}

// Humanizer of any number, by the host's arithmetic: sizes beyond 64 bits too. There is no
// larger unit than Gb, also where the quotient is too large for a real number: it is then
// written exactly, cut as "%d" cuts or rounded as "%.2f" rounds.
std::string humanizerOf(py::handle size, int ndec) {
  if (PyLong_CheckExact(size.ptr())) {
    int overflow = 0;
    long long n = PyLong_AsLongLongAndOverflow(size.ptr(), &overflow);
    if (!overflow) return vsi::humanizer(n, ndec);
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
  if (PyObject* q = PyNumber_TrueDivide(size.ptr(), divisor.ptr()))
    return format(ndec == 0 ? u->whole : u->two, py::reinterpret_steal<py::object>(q));
  if (u->below || !PyErr_ExceptionMatches(PyExc_OverflowError)) throw py::error_already_set();
  PyErr_Clear();  // a whole number whose quotient no real number holds
  if (ndec == 0) return str(steal(PyNumber_FloorDivide(size.ptr(), divisor.ptr()))) + " Gb";
  py::object qr = steal(PyNumber_Divmod((size * py::int_(100)).ptr(), divisor.ptr()));
  py::object hundredths = qr[py::int_(0)], rest = qr[py::int_(1)];
  py::object twice = rest * py::int_(2);
  bool tie = twice.equal(divisor);
  if (divisor < twice || (tie && py::bool_(hundredths & py::int_(1)))) hundredths = hundredths + py::int_(1);
  std::string digits = str(hundredths);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2) + " Gb";
}

// Any ndec that does not equal 0 (1, 1.5, None) asks for two decimals.
std::string humanizer(py::object size, py::object ndec) { return humanizerOf(size, ndec.equal(py::int_(0)) ? 0 : 2); }

// The usage text of the figures by the host's arithmetic: figures of any size, a replaced
// Humanizer asked with its arguments, in the order of the text.
std::string usageText(py::object bsize, py::object blocks, py::object bfree, py::object bavail,
                      const std::string& txtini) {
  std::string percent = "(" + str(steal(PyNumber_FloorDivide((py::int_(100) * bavail).ptr(), blocks.ptr()))) + "%)";
  py::object total = bsize * blocks, free = bfree * bsize;
  if (total.equal(py::int_(0))) return "";
  std::string t = txtini + humanize(total);
  t += ", " + humanize(free);
  return t + " " + percent + " " + tr("free");
}

std::string usageText(const vsi::DiskStats& st, const std::string& txtini) {
  return usageText(py::int_(st.bsize), py::int_(st.blocks), py::int_(st.bfree), py::int_(st.bavail), txtini);
}

// The same for a replaced statvfs or Humanizer.
std::string usageText(const std::string& ruta, const std::string& txtini) {
  if (own("statvfs")) {
    auto st = vsi::statDisk(ruta);
    return st ? usageText(*st, txtini) : "";
  }
  py::object stat = var("statvfs")(ruta);  // whatever it raises gives no line
  py::object bavail = get(stat, "f_bavail"), blocks = get(stat, "f_blocks");
  py::object bsize = get(stat, "f_bsize"), bfree = get(stat, "f_bfree");
  return usageText(bsize, blocks, bfree, bavail, txtini);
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

py::object currTemp() {
  py::object sensors = get(hostModule("Components.Sensors"), "sensors");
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

std::string getTempSensor() {
  try {
    return str(py::int_(var("CurrTemp")()));
  } catch (py::error_already_set&) {
    return "";  // no sensor registry, or a reading that is no number: no reading
  } catch (py::cast_error&) {
    return "";  // the same
  }
}

}  // namespace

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
    if (!own("statvfs") || !own("Humanizer")) return usageText(ruta, txtini);
    auto st = vsi::statDisk(ruta);
    if (!st) return "";
    // A file system past 64 bits of bytes is counted in the host's whole numbers.
    if (!vsi::diskFiguresFit(*st)) return usageText(*st, txtini);
    return vsi::diskUsageText(*st, label, tr("free"));
  } catch (py::error_already_set&) {
    return "";  // a disk registry that fails, or a failing translation: no line
  } catch (py::cast_error&) {
    return "";  // a translation with no UTF-8 form: no line
  }
}

std::string hddSleep() {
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
  bool done = fileio::writeLog(log, cad, false);
  if (!done) {
    PyErr_SetFromErrnoWithFilename(PyExc_OSError, log);
    throw py::error_already_set();
  }
  return ret;
}

std::string temperature() {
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

std::string humanize(py::handle size, bool whole) {
  if (own("Humanizer")) return humanizerOf(size, whole ? 0 : 2);
  return str(whole ? var("Humanizer")(size, 0) : var("Humanizer")(size));
}

std::string humanize(long long size, bool whole) {
  if (own("Humanizer")) return vsi::humanizer(size, whole ? 0 : 2);
  return humanize(py::int_(size), whole);
}

std::string infoNet() {
  std::string ret;
  py::object net = get(hostModule("Components.Network"), "iNetwork");
  py::list adapters(call(net, "getAdapterList"));
  if (py::len(adapters) == 0) return "";
  if (py::len(call(net, "getConfiguredAdapters")) < 2 &&
      py::bool_(call(var("path"), "exists", name("/etc/default_gw"))))
    var("unlink")("/etc/default_gw");
  for (py::handle iface : adapters) {
    if (call(net, "getAdapterAttribute", iface, name("up")).ptr() == Py_True) {
      call(net, "loadNameserverConfig");
      ret = "IP: " + str(call(net, "getAdapterAttribute", iface, name("ip")));
      if (py::bool_(call(net, "getAdapterAttribute", iface, name("dhcp")))) ret += " (DHCP)";
      break;
    }
  }
  return vsi::cleanNetText(ret);
}

void defineProbes(py::module_& m) {
  m.def("getMemoria", &getMemoria);
  m.def("devDiskInfo", &devDiskInfo, py::arg("ruta") = "/", py::arg("txtini") = "", py::arg("sidormido") = false);
  m.def("hddDormido", &hddSleep);
  m.def("choiceshdd", &choiceshdd);
  m.def("Humanizer", &humanizer, py::arg("size"), py::arg("ndec") = py::int_(2));
  m.def("getTemperatura", &temperature);
  m.def("getTempSensor", &getTempSensor);
  m.def("CurrTemp", &currTemp);
  m.def("getInfoNet", &infoNet);
  keepOwn(m, {"getMemoria", "devDiskInfo", "hddDormido", "getTemperatura", "getInfoNet", "Humanizer", "statvfs"});
}
}  // namespace vsipy
