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
  // that find the same file share it. A catalogue that cannot be loaded (cut short by a full
  // flash, a wrong charset, a plural rule that cannot be read) counts as no catalogue.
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
  std::vector<py::object> load(const Domain& d, py::object& head);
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

// Whether `e` is a failure of an ordinary kind (not an interruption or an exit).
bool ordinary(py::error_already_set& e) { return e.matches(PyExc_Exception); }

// The domain's catalogues, first language first, as the interpreter's `translation` finds and
// parses them, and in `head` the first one with the others as its fallbacks. When a file cannot
// be loaded, `translation` gives nothing at all; the files are then taken one by one, through
// the interpreter's own cache of parsed files, and the ones that cannot be loaded are left out.
std::vector<py::object> Translator::load(const Domain& d, py::object& head) {
  std::vector<py::object> found;
  try {
    head = gettext_.attr("translation")(d.name, d.folder);
    for (py::object t = head; !t.is_none(); t = t.attr("_fallback")) found.push_back(t);
    return found;
  } catch (py::error_already_set& e) {
    if (!ordinary(e)) throw;
  }
  head = py::none();
  py::object files = gettext_.attr("find")(d.name, d.folder, py::none(), true);
  py::object kind = gettext_.attr("GNUTranslations");
  py::object parsed = py::getattr(gettext_, "_translations", py::none());
  if (!PyDict_Check(parsed.ptr())) parsed = py::dict();
  static const py::handle absolute = py::object(py::module_::import("os").attr("path").attr("abspath")).release();
  static const py::handle openFile = py::object(py::module_::import("io").attr("open")).release();
  static const py::handle copyOf = py::object(py::module_::import("copy").attr("copy")).release();
  for (py::handle file : files) {
    py::tuple key = py::make_tuple(kind, absolute(file));
    py::object t = borrowedOrNone(PyDict_GetItemWithError(parsed.ptr(), key.ptr()));
    if (PyErr_Occurred()) throw py::error_already_set();
    if (t.is_none()) {
      try {
        py::object fp = openFile(file, "rb");
        try {
          t = kind(fp);
        } catch (py::error_already_set&) {
          fp.attr("close")();
          throw;
        }
        fp.attr("close")();
        t = parsed.attr("setdefault")(key, t);
      } catch (py::error_already_set& e) {
        if (!ordinary(e)) throw;
        continue;
      }
    }
    found.push_back(t);
    // As `translation` gives them: copies, so that the fallbacks stay off the shared objects.
    if (head.is_none()) head = copyOf(t);
    else head.attr("add_fallback")(copyOf(t));
  }
  return found;
}

void Translator::search(Domain& d) {
  d.chain.clear();
  d.other = py::none();
  py::object head;
  std::vector<py::object> found = load(d, head);
  py::object gnu = gettext_.attr("GNUTranslations");
  for (const py::object& t : found) {
    py::object messages = py::getattr(t, "_catalog", py::none());
    if (Py_TYPE(t.ptr()) != reinterpret_cast<PyTypeObject*>(gnu.ptr()) || !PyDict_CheckExact(messages.ptr())) {
      d.chain.clear();
      d.other = head;
      break;
    }
    Catalogue c{messages, py::none()};
    if (pluralFallback()) {
      // The lookup of a text the catalogue lacks asks its plural rule: a rule that fails
      // (a division by zero) makes the catalogue unusable.
      py::object plural;
      try {
        plural = t.attr("plural")(1);
      } catch (py::error_already_set& e) {
        if (!ordinary(e)) throw;
        continue;
      }
      for (auto item : py::reinterpret_borrow<py::dict>(messages)) {
        if (PyTuple_Check(item.first.ptr())) {
          c.plural = plural;
          break;
        }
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
