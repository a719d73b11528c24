// What the downloads module's binding code shares beyond the binding layer of common/: the
// names it takes from that layer, and the module's own file test, update setting, shell and
// collector pause. Defined in common.cpp.
#pragma once
#include <string>

#include "binding.hpp"
#include "fastpath.hpp"

namespace kvzpy {
namespace py = pybind11;

using binding::defineClass;
using binding::defMethod;
using binding::module;
using binding::str;
using binding::text;
using binding::tr;
using binding::var;

// The module's `_` applied to a text made at run time; a literal goes through tr.
std::string translated(const std::string& text);

// The host's file test, as the module's `fileExists` (a replacement counts).
bool fileExists(const std::string& path);

// The update check setting, read now: "0" off, "1" with the notification window, "2" icon only.
std::string morvaupdates();

// A shell command line run to its end, with the interpreter free meanwhile (wget may be talking
// to a server of this very process); its exit status.
int runShell(const std::string& line);

// A page's rows and list entries hold no cycles, yet while thousands of them are made the
// cyclic collector would walk the whole heap again and again: it waits while one of these lives,
// and runs as usual afterwards (unless it was off already).
class CollectorPause {
 public:
  CollectorPause();
  ~CollectorPause();
  CollectorPause(const CollectorPause&) = delete;
  CollectorPause& operator=(const CollectorPause&) = delete;

 private:
  bool wasOn_;
};
}  // namespace kvzpy
