// The converter's module functions (memory, disk, temperature and network probes), and their
// texts as the converter's texts ask for them. Each of those asks the module function by its
// name (the rule of fastpath.hpp): its own probe straight, a replacement with the arguments
// given here.
#pragma once
#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "probes.hpp"  // the core's probes

namespace vsipy {
namespace py = pybind11;

void defineProbes(py::module_& m);

// devDiskInfo(ruta, txtini), and devDiskInfo(ruta, txtini, sidormido).
std::string diskText(const char* ruta, const char* txtini);
std::string diskText(const char* ruta, const char* txtini, bool sidormido);
std::string temperatureText();  // getTemperatura()
std::string netText();          // getInfoNet()
std::string hddSleepText();     // hddDormido()
// What the memory texts and the memory gauge show of getMemoria()'s pair (free, total) in kB;
// nothing when it gives no pair, or figures no reading can give.
std::optional<vsi::MemoryFigures> memoryFigures();
// Humanizer(size), or Humanizer(size, 0) when `whole`.
std::string sizeText(long long size, bool whole = false);
}  // namespace vsipy
