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

// Any ndec that does not equal 0 (1, 1.5, None) asks for two decimals.
std::string humanizer(long long size, py::object ndec) {
  return vsi::humanizer(size, ndec.equal(py::int_(0)) ? 0 : 2);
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
    auto st = vsi::statDisk(ruta);
    if (!st) return "";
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
  keepOwn(m, {"getMemoria", "devDiskInfo", "hddDormido", "getTemperatura", "getInfoNet"});
}
}  // namespace vsipy
