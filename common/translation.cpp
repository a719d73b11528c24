#include "translation.hpp"

#include <cstdlib>
#include <string>
#include <vector>

namespace translation {
namespace {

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

// The variables the interpreter's catalogue search takes the languages from.
const char* const kLanguageVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

py::object borrowedOrNone(PyObject* o) {
  return o ? py::reinterpret_borrow<py::object>(o) : py::none();
}

bool same(py::handle a, py::handle b) {
  if (a.ptr() == b.ptr()) return true;
  int eq = PyObject_RichCompareBool(a.ptr(), b.ptr(), Py_EQ);
  if (eq < 0) throw py::error_already_set();
  return eq == 1;
}

// The translation the interpreter's own functions give: own domain, then the default one.
py::object interpreterTranslate(py::object& gettext, py::handle domain, py::handle txt) {
  py::object t = gettext.attr("dgettext")(domain, txt);
  if (same(t, txt)) t = gettext.attr("gettext")(txt);
  return t;
}

struct Defined {
  PyObject* function = nullptr;  // the `_` made by define; a strong reference, never dropped
  Translator* translator = nullptr;
};
Defined g_defined;  // one module per extension file

Translator::Translator(py::object gettext, const char* domain) : gettext_(std::move(gettext)) {
  own_.name = py::str(domain);
}

bool Translator::languageChanged() {
  scratch_.clear();
  for (const char* name : kLanguageVariables) {
    const char* v = std::getenv(name);
    if (v) scratch_ += v;
    scratch_ += '\0';
  }
  if (scratch_ == language_) return false;
  language_.swap(scratch_);
  return true;
}

Translator::Domain& Translator::current(Domain& d, py::handle name) {
  static const py::handle kFolders = py::str("_localedirs").release();
  py::object folders = gettext_.attr(kFolders);
  if (!PyDict_Check(folders.ptr())) throw py::type_error("the catalogue bindings are no dictionary");
  if (!d.name || (d.name.ptr() != name.ptr() && !same(d.name, name))) {
    d = Domain{};
    d.name = py::reinterpret_borrow<py::object>(name);
  }
  py::object folder = borrowedOrNone(PyDict_GetItemWithError(folders.ptr(), name.ptr()));
  if (PyErr_Occurred()) throw py::error_already_set();
  if (d.searched && !same(d.folder, folder)) d.searched = false;
  if (!d.searched) {
    d.folder = folder;
    search(d);
  }
  return d;
}

void Translator::search(Domain& d) {
  d.chain.clear();
  d.other = py::none();
  py::object found;
  try {
    found = gettext_.attr("translation")(d.name, d.folder);
  } catch (py::error_already_set& e) {
    // No catalogue, or one that cannot be opened: the text stays as it is.
    if (!e.matches(PyExc_OSError)) throw;
    d.searched = true;
    return;
  }
  py::object gnu = gettext_.attr("GNUTranslations");
  for (py::object t = found; !t.is_none(); t = t.attr("_fallback")) {
    py::object messages = py::getattr(t, "_catalog", py::none());
    if (Py_TYPE(t.ptr()) != reinterpret_cast<PyTypeObject*>(gnu.ptr()) || !PyDict_CheckExact(messages.ptr())) {
      d.chain.clear();
      d.other = found;
      break;
    }
    Catalogue c{messages, py::none()};
    for (auto item : py::reinterpret_borrow<py::dict>(messages)) {
      if (PyTuple_Check(item.first.ptr())) {
        if (pluralFallback()) c.plural = t.attr("plural")(1);
        break;
      }
    }
    d.chain.push_back(std::move(c));
  }
  d.searched = true;
}

// Whether this interpreter's catalogue lookup also tries a text's plural entry (newer ones do).
bool Translator::pluralFallback() {
  if (pluralFallback_ < 0) {
    py::object t = gettext_.attr("GNUTranslations")();
    py::dict messages;
    messages[py::make_tuple("m", 0)] = "p";
    t.attr("_catalog") = messages;
    t.attr("plural") = py::cpp_function([](py::handle) { return 0; });
    pluralFallback_ = same(t.attr("gettext")("m"), py::str("p"));
  }
  return pluralFallback_ == 1;
}

py::object Translator::lookup(Domain& d, py::handle txt) {
  if (!d.other.is_none()) return d.other.attr("gettext")(txt);
  for (const Catalogue& c : d.chain) {
    PyObject* t = PyDict_GetItemWithError(c.messages.ptr(), txt.ptr());
    if (!t && !PyErr_Occurred() && !c.plural.is_none()) {
      py::tuple key = py::make_tuple(txt, c.plural);
      t = PyDict_GetItemWithError(c.messages.ptr(), key.ptr());
    }
    if (t) return py::reinterpret_borrow<py::object>(t);
    if (PyErr_Occurred()) throw py::error_already_set();
  }
  return py::reinterpret_borrow<py::object>(txt);
}

py::object Translator::translate(py::handle txt) {
  // The catalogue header is what gettext gives for "", and it is never a translation.
  if (PyUnicode_Check(txt.ptr()) && PyUnicode_GET_LENGTH(txt.ptr()) == 0) return py::str("");
  if (!PyUnicode_CheckExact(txt.ptr())) return interpreterTranslate(gettext_, own_.name, txt);
  if (languageChanged()) {
    own_.searched = false;
    fallback_.searched = false;
  }
  py::object t = lookup(current(own_, own_.name), txt);
  if (t.ptr() != txt.ptr() && !same(t, txt)) return t;
  static const py::handle kDefault = py::str("_current_domain").release();
  py::object domain = gettext_.attr(kDefault);
  return lookup(current(fallback_, domain), txt);
}

}  // namespace

void define(py::module_ m, const char* domain) {
  auto* tr = new Translator(m.attr("gettext"), domain);  // lives as long as the process
  m.def("_", [tr](py::object txt) { return tr->translate(txt); }, py::arg("txt"));
  g_defined.function = py::object(m.attr("_")).release().ptr();
  g_defined.translator = tr;
}

py::object viaModule(py::module_ m, py::handle txt) {
  static const py::handle kName = py::str("_").release();
  py::object f = m.attr(kName);
  if (f.ptr() == g_defined.function) return g_defined.translator->translate(txt);
  return f(txt);
}
}  // namespace translation
