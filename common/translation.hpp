// The modules' translation function `_`: a text's translation in the module's own text domain,
// else in the interpreter's default domain, as the interpreter's message-catalogue functions
// give it, with the catalogues they find kept in memory.
#pragma once
#include <pybind11/pybind11.h>

#include <string>
#include <vector>

namespace translation {
namespace py = pybind11;

class Translator {
 public:
  // `gettext` is the interpreter's message-catalogue module; `domain` the module's own.
  Translator(py::object gettext, const char* domain);

  // The module's `_`. The catalogues are searched again only when the language environment
  // or a domain's binding changed since the last search, never on every lookup: a catalogue
  // file that appears or goes while both stay is seen at the next change of either. What a
  // search finds is the interpreter's own parsed catalogue, kept by file path, so languages
  // that find the same file share it.
  py::object translate(py::handle txt);

 private:
  struct Catalogue {
    py::object messages;  // the interpreter's own dictionary of the catalogue
    py::object plural;    // the plural key the interpreter also tries for a text; None if none
  };
  struct Domain {
    py::object name;
    py::object folder;  // the binding the search ran with
    bool searched = false;
    std::vector<Catalogue> chain;  // first catalogue first, then its fallbacks
    py::object other;   // a translation of a kind not read here: asked through its gettext
  };

  bool languageChanged();
  Domain& current(Domain& d, py::handle name);
  void search(Domain& d);
  py::object lookup(Domain& d, py::handle txt);
  bool pluralFallback();

  py::object gettext_;
  Domain own_, fallback_;
  std::string language_;  // the environment the last search followed
  std::string scratch_;
  int pluralFallback_ = -1;
};

// Defines `_` on the module `m`, whose attribute `gettext` is the interpreter's catalogue
// module, with `domain` (already bound) as the module's own; the translator lives as long as
// the process.
Translator& define(py::module_ m, const char* domain);

// `_` of the module `m` applied to `txt`: the module's own translator while `_` is still the
// one `define` made, else whatever replaced it, called as the module's code would call it.
py::object viaModule(py::module_ m, py::handle txt);
}  // namespace translation
