// The start of a benchmark against plain Python: its options --rounds N and --language CODE,
// an embedded interpreter with the benchmark's own folder (where its reference.py stands) first
// on the import path, and the host language set before the module under test is imported.
#pragma once
#include <pybind11/embed.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "harness.hpp"

namespace bench {

struct Setup {
  int rounds;
  std::string language;
  std::string checkout = std::filesystem::current_path().string();  // ./run bench runs from it
  pybind11::scoped_interpreter python;

  // `folder`: the benchmark's folder below the checkout; `rounds` when --rounds is not given.
  Setup(int argc, char** argv, const char* defaultRounds, const std::string& folder)
      : rounds(std::atoi(option(argc, argv, "--rounds", defaultRounds).c_str())),
        language(option(argc, argv, "--language", "en_EN")) {
    namespace py = pybind11;
    py::module_::import("sys").attr("path").attr("insert")(0, checkout + "/" + folder);
    py::module_::import("Components.Language").attr("language").attr("lang") = language;
  }
};

}  // namespace bench
