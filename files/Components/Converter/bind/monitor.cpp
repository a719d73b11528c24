#include "monitor.hpp"

#include "binding.hpp"
#include "fastpath.hpp"
#include "probes.hpp"

namespace vsipy {
namespace {

const char* const kCurrInfo = "_velCpuUsageMonitor__curr_info";

// The methods the monitor's own code calls by name: its own ones are noted on the class.
binding::Named g_pollx("pollx"), g_getCpusInfo("getCpusInfo");

// A sample as the records are kept: a new list of new records [name, total, busy].
py::list records(const vsi::CpuSample& sample) {
  py::list out;
  for (const auto& r : sample) {
    py::list record;
    record.append(py::str(r.name));
    record.append(r.total);
    record.append(r.busy);
    out.append(record);
  }
  return out;
}

// The figures of a sample as pollx reads them: the total and the busy figure of each record,
// in order (the names are not read).
vsi::CpuSample figures(py::handle sample) {
  vsi::CpuSample out;
  for (py::handle record : sample)
    out.push_back({"", record[py::int_(1)].cast<long long>(), record[py::int_(2)].cast<long long>()});
  return out;
}

void init(py::object self) {
  binding::call(binding::var("Poll"), "__init__", self);
  binding::set(self, kCurrInfo, binding::call(self, "getCpusInfo"));
  binding::set(self, "poll_interval", py::int_(90000));
}

py::list pollx(py::object self) {
  // The new sample is stored before the previous one is read, so that a previous sample that
  // cannot be read spoils this poll alone.
  py::object previous = binding::get(self, kCurrInfo);
  auto getCpusInfo = g_getCpusInfo.find(self);
  vsi::CpuSample sample;
  if (getCpusInfo.isOwn) {
    sample = vsi::readCpuSample();
    binding::set(self, kCurrInfo, records(sample));
  } else {
    py::object given = getCpusInfo.object();
    binding::set(self, kCurrInfo, given);
    sample = figures(given);
  }
  py::list out;
  for (const auto& s : vsi::usageShares(figures(previous), sample))
    out.append(s.raised ? py::object(py::int_(1)) : py::object(py::float_(s.share)));
  return out;
}
}  // namespace

py::list usageShares(py::handle monitor) {
  auto found = g_pollx.find(monitor);
  if (found.isOwn) return pollx(py::reinterpret_borrow<py::object>(monitor));
  return py::list(found.object());
}

void defineMonitor(py::module_& m) {
  using binding::defMethod;
  py::object cls = binding::defineClass("velCpuUsageMonitor",
                                        py::make_tuple(m.attr("Poll"), py::module_::import("builtins").attr("object")));
  defMethod(cls, "__init__", &init);
  defMethod(cls, "getCpusCount", [](py::object self) { return long(py::len(binding::get(self, kCurrInfo))) - 1; });
  defMethod(cls, "getCpusInfo", [](py::object) { return records(vsi::readCpuSample()); });
  defMethod(cls, "poll", [](py::object) {});
  defMethod(cls, "pollx", &pollx);
  defMethod(cls, "connectCallback", [](py::object, py::object) {}, py::arg("func"));
  defMethod(cls, "disconnectCallback", [](py::object, py::object) {}, py::arg("func"));
  g_pollx.keepOwn(cls);
  g_getCpusInfo.keepOwn(cls);
  m.attr("velCpuUsageMonitor") = cls;
}
}  // namespace vsipy
