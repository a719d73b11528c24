// The processor-usage monitor class `velCpuUsageMonitor`.
#pragma once
#include <pybind11/pybind11.h>

namespace vsipy {
namespace py = pybind11;

void defineMonitor(py::module_& m);

// monitor.pollx(), as the CpuUsage text asks it (the rule of fastpath.hpp): the monitor's own
// pollx straight, anything else through Python; a result that is no list is made one.
py::list usageShares(py::handle monitor);
}  // namespace vsipy
