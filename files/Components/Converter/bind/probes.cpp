// Module functions of the converter: memory, disk, temperature and network probes.
#include <fstream>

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
  std::string label = txtini;
  if (!txtini.empty()) txtini += ": ";
  try {
    if (py::bool_(sidormido) && py::isinstance<py::str>(ruta) && str(ruta) == "/hdd/") {
      std::string cadret;
      py::object mgr = var("harddiskmanager");
      if (py::bool_(mgr.attr("HDDCount")())) {
        for (py::handle entry : mgr.attr("HDDList")()) {
          py::object hdd = entry[py::int_(1)];
          py::object phys = hdd.attr("phys_path");
          bool internal = phys.attr("__contains__")("pci").cast<bool>() ||
                          phys.attr("__contains__")("ahci").cast<bool>();
          if (internal && py::bool_(hdd.attr("isSleeping")()) && py::bool_(hdd.attr("max_idle_time"))) {
            cadret = tr("Sleep");
            break;
          }
        }
      }
      if (!cadret.empty()) return txtini + "(" + cadret + ")";
    }
    if (!py::isinstance<py::str>(ruta)) return "";
    auto st = vsi::statDisk(str(ruta));
    if (!st) return "";
    return vsi::diskUsageText(*st, label, tr("free"));
  } catch (py::error_already_set&) {
    return "";
  } catch (py::cast_error&) {
    return "";
  }
}

std::string hddDormido() {
  std::string ret, cad;
  py::object mgr = var("harddiskmanager");
  if (py::bool_(mgr.attr("HDDCount")())) {
    for (py::handle entry : mgr.attr("HDDList")()) {
      py::object hdd = entry[py::int_(1)];
      py::object mount = hdd.attr("mount_path");
      cad += "\n" + str(mount) + " - " + str(hdd.attr("disk_path")) + " - " + str(hdd.attr("max_idle_time"));
      if (mount.equal(py::str("/media/hdd")) && py::bool_(hdd.attr("isSleeping")()) &&
          py::bool_(hdd.attr("max_idle_time"))) {
        ret = "HDD: " + tr("Off");
        cad += " :: " + ret;
        break;
      }
    }
  }
  std::ofstream log("/tmp/testhdd.log", std::ios::binary | std::ios::trunc);
  log << cad;
  log.flush();
  if (!log) {
    PyErr_SetFromErrnoWithFilename(PyExc_OSError, "/tmp/testhdd.log");
    throw py::error_already_set();
  }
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

py::object num(PyObject* result) {
  if (!result) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(result);
}

py::object currTemp() {
  py::object sensors = py::module_::import("Components.Sensors").attr("sensors");
  py::object m1 = py::float_(0.1), m2 = py::float_(0.1);
  py::list table;
  for (int i = 0; i < 10; ++i) table.append(0);
  size_t n = py::len(sensors.attr("getSensorsList")(sensors.attr("TYPE_TEMPERATURE")));
  long top = -1;
  for (size_t i = 0; i < n; ++i) {
    py::object v = sensors.attr("getSensorValue")(i);
    if (i >= 10) throw py::index_error("no slot for an eleventh sensor");
    table[i] = v;
    if (m1 < v) m1 = v, top = long(i);
  }
  for (size_t i = 0; i < n; ++i)
    if (m2 < table[i] && long(i) != top) m2 = table[i];
  if (m2.equal(py::float_(0.1))) m2 = m1;
  return num(PyNumber_TrueDivide(num(PyNumber_Add(m1.ptr(), m2.ptr())).ptr(), py::int_(2).ptr()));
}

std::string getTempSensor() {
  try {
    return str(py::int_(var("CurrTemp")()));
  } catch (py::error_already_set&) {
    return "";
  } catch (py::cast_error&) {
    return "";
  }
}

std::string getTemperatura() {
  // Each source fails on its own: what an earlier one made stays, and the next one is asked.
  vsi::Label label = [](const char* word) -> std::optional<std::string> {
    try {
      return tr(word);
    } catch (py::error_already_set&) {
    } catch (py::cast_error&) {
    }
    return std::nullopt;
  };
  std::string cret = vsi::boxTemperature(label);
  try {
    if (cret.empty()) {
      std::string reading = py::str(var("getTempSensor")());
      auto shown = reading != "0" && !reading.empty() ? label("System") : std::nullopt;
      if (shown) cret = *shown + ": " + reading + "\xC2\xB0" "C";
    }
  } catch (py::error_already_set&) {
  } catch (py::cast_error&) {
  }
  try {
    if (cret.empty() && py::bool_(var("fileExists")(vsi::kThermalZone))) {
      if (auto content = fileio::readFile(vsi::kThermalZone)) cret = vsi::thermalTemperature(*content, label);
    }
  } catch (py::error_already_set&) {
  } catch (py::cast_error&) {
  }
  return cret;
}

std::string getInfoNet() {
  std::string ret;
  py::object net = py::module_::import("Components.Network").attr("iNetwork");
  py::list adapters(net.attr("getAdapterList")());
  if (py::len(adapters) == 0) return "";
  if (py::len(net.attr("getConfiguredAdapters")()) < 2 &&
      py::bool_(var("path").attr("exists")("/etc/default_gw")))
    var("unlink")("/etc/default_gw");
  for (py::handle iface : adapters) {
    if (net.attr("getAdapterAttribute")(iface, "up").is(py::bool_(true))) {
      net.attr("loadNameserverConfig")();
      ret = "IP: " + str(net.attr("getAdapterAttribute")(iface, "ip"));
      if (py::bool_(net.attr("getAdapterAttribute")(iface, "dhcp"))) ret += " (DHCP)";
      break;
    }
  }
  return vsi::cleanNetText(ret);
}
}  // namespace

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
}
}  // namespace vsipy
