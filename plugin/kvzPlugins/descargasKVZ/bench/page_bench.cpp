// A catalogue page as a page load makes it, against the same page in plain Python
// (reference.py beside this file): the server's reply (as the request layer hands it over)
// parsed into the page, then the list built from its rows, one entry per row, ending with the
// selection's help line. Then the module's import against the import of the host modules it
// binds, each in a fresh interpreter. Runs inside the sandbox from the checkout (./run bench);
// options: --rounds N, --language CODE (the host language).
#include <algorithm>
#include <string>
#include <vector>

#include "python.hpp"

namespace py = pybind11;

namespace {

const char* const kModule = "Plugins.Extensions.morvaMenu.kvzPlugins.descargasKVZ.descargasKVZ";

// The host's and the makers' modules the downloads module binds at its set-up.
const char* const kHostModules =
    "Components.Label, Components.MenuList, Components.MultiContent, enigma, sys, Components.Pixmap, "
    "Screens.HelpMenu, Components.AVSwitch, Tools.LoadPixmap, Plugins.Extensions.morvaMenu.tlane, "
    "Screens.Screen, Screens.MessageBox, Screens.Standby, Components.ActionMap, Components.ScrollLabel, "
    "Components.PluginComponent, Components.config, boxbranding, os, time, Tools.Directories, "
    "Plugins.Extensions.morvaMenu.plugin, Components.Language, urllib.request, gettext, "
    "Components.Sources.StaticText, Components.Sources.velUpdates";

// Seconds the imports of `code` took in a fresh interpreter, as that interpreter timed them.
double importSeconds(py::handle run, const std::string& python, const std::string& code) {
  std::string timed = "import time\nstart = time.perf_counter()\n" + code +
                      "\nprint(time.perf_counter() - start)";
  py::list argv;
  argv.append(python);
  argv.append("-c");
  argv.append(timed);
  py::object out = run(argv, py::arg("check") = true, py::arg("capture_output") = true, py::arg("text") = true);
  return py::float_(out.attr("stdout").attr("strip")()).cast<double>();
}

}  // namespace

int main(int argc, char** argv) {
  bench::Setup setup(argc, argv, "11", "plugin/kvzPlugins/descargasKVZ/bench");
  py::module_ mod = py::module_::import(kModule);
  py::module_ ref = py::module_::import("reference");
  ref.attr("set_up")(mod);
  py::object screen = ref.attr("browser")(mod);

  const std::vector<int> sizes = {10, 100, 1000, 10000};
  std::vector<py::object> replies;
  for (int n : sizes) replies.push_back(ref.attr("page_reply")(n));

  // Nothing is timed unless both give the same pages, entries and help line.
  bool same = true;
  for (size_t i = 0; i < sizes.size(); ++i) {
    py::list wrong = ref.attr("check")(mod, screen, replies[i]);
    for (py::handle w : wrong) std::printf("%d rows: %s\n", sizes[i], py::str(w).cast<std::string>().c_str());
    same = same && py::len(wrong) == 0;
  }
  if (!same) return 1;

  bench::Rounds table;
  py::object modulePage = ref.attr("module_page"), plainPage = ref.attr("plain_page");
  py::object collect = py::module_::import("gc").attr("collect");
  py::object ours = ref.attr("browser")(mod), plain = ref.attr("browser")(mod);
  for (size_t i = 0; i < sizes.size(); ++i) {
    std::string kase = std::to_string(sizes[i]);
    py::object reply = replies[i];
    // Every turn starts with a page of its own size on screen, which each build replaces as a
    // reload does, and with the collector just run, so that no turn pays for what another left.
    auto module = [=] { modulePage(mod, ours, reply); };
    auto python = [=] { plainPage(plain, reply); };
    table.add(kase, "module", module, [=] { module(); collect(); });
    table.add(kase, "python", python, [=] { python(); collect(); });
  }
  table.run(setup.rounds, 0.02);

  std::printf("descargasKVZ: a catalogue page, reply parsed and list built, medians of %d interleaved rounds\n",
              setup.rounds);
  std::printf("machine: %s; host language %s\n\n", bench::machine().c_str(), setup.language.c_str());
  // Linear growth: each row added from one size to the next costs the same, whatever the size.
  std::printf("%8s %11s %11s %14s %14s %14s %16s\n", "rows", "module ms", "python ms", "python/module",
              "module us/row", "python us/row", "us/added row");
  double slowest = 1e9, steepest = 0, previousAdded = 0;
  std::string slowestAt, steepestAt;
  for (size_t i = 0; i < sizes.size(); ++i) {
    std::string kase = std::to_string(sizes[i]);
    double m = table.median(kase, "module"), p = table.median(kase, "python");
    std::string added = "";
    if (i > 0) {
      double cost = (m - table.median(std::to_string(sizes[i - 1]), "module")) / (sizes[i] - sizes[i - 1]);
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.2f", cost * 1e6);
      added = buf;
      if (i > 1 && cost / previousAdded > steepest) {
        steepest = cost / previousAdded;
        steepestAt = "rows " + std::to_string(sizes[i - 1]) + " to " + kase;
      }
      previousAdded = cost;
    }
    std::printf("%8d %11.3f %11.3f %14s %14.2f %14.2f %16s\n", sizes[i], m * 1e3, p * 1e3, bench::ratio(p, m).c_str(),
                m / sizes[i] * 1e6, p / sizes[i] * 1e6, added.c_str());
    if (p / m < slowest) {
      slowest = p / m;
      slowestAt = kase + " rows";
    }
  }

  // The import, each side in a fresh interpreter per round, the two sides taking turns.
  py::object sysconfig = py::module_::import("sysconfig");
  std::string interpreter = py::str(sysconfig.attr("get_config_var")("BINDIR")).cast<std::string>() + "/python" +
                            py::str(sysconfig.attr("get_config_var")("VERSION")).cast<std::string>();
  py::object run = py::module_::import("subprocess").attr("run");
  std::string host = std::string("import ") + kHostModules;
  std::string both = host + "\nimport " + kModule;
  std::vector<double> hostOnly, withModule;
  int importRounds = std::max(setup.rounds, 31);
  for (int r = 0; r < importRounds; ++r) {
    if (r % 2) hostOnly.push_back(importSeconds(run, interpreter, host));
    withModule.push_back(importSeconds(run, interpreter, both));
    if (r % 2 == 0) hostOnly.push_back(importSeconds(run, interpreter, host));
  }
  double h = bench::median(hostOnly), w = bench::median(withModule);
  std::printf("\nimport, a fresh interpreter each, medians of %d interleaved rounds: host modules %.2f ms, "
              "with descargasKVZ %.2f ms\n", importRounds, h * 1e3, w * 1e3);

  std::printf("\ngoals:\n");
  bench::goal("a page at least 3x faster than plain Python at 10, 100, 1,000 and 10,000 rows", slowest >= 3,
              "least " + bench::ratio(slowest, 1) + " at " + slowestAt);
  bench::goal("time grows linearly: an added row costs at most 1.2x what one did at the size before", steepest <= 1.2,
              "steepest " + bench::ratio(steepest, 1) + ", " + steepestAt);
  bench::goal("importing descargasKVZ adds at most 20% to the import of the host modules it binds", w / h <= 1.2,
              bench::ratio(w, h) + " of the host modules' import");
  return 0;
}
