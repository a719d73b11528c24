#include "translation.hpp"

#include <cstdlib>
#include <string>
#include <vector>

#include "fastpath.hpp"
#include "pyapi.hpp"

namespace translation {
namespace {

// The catalogue functions `_` is made of, looked up on the module's `gettext` at each call.
binding::Named g_gettextModule("gettext"), g_dgettext("dgettext"), g_gettext("gettext"), g_underscore("_");

class Translator {
 public:
  // `module` is the module whose `_` this is, `gettext` the interpreter's message-catalogue
  // module as it bound it, `domain` the module's own text domain.
  Translator(py::handle module, py::object gettext, const char* domain);

  // The module's `_`: "" for "", else dgettext(domain, txt), and when that gives the text
  // unchanged, gettext(txt). While both are the interpreter's own functions, the catalogues are read here:
  // they are searched again only when the language environment or a domain's binding changed
  // since the last search, never on every lookup, so a catalogue file that appears or goes
  // while both stay is seen at the next change of either. What a search finds is the
  // interpreter's own parsed catalogue, kept by file path, so languages that find the same file
  // share it. A catalogue that cannot be loaded (cut short by a full flash, a wrong charset, a
  // plural rule that cannot be read) counts as no catalogue.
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

  bool hasLanguageChanged();
  void refresh(Domain& d, py::handle name);
  void search(Domain& d);
  std::vector<py::object> load(const Domain& d, py::object& head);
  py::object lookup(Domain& d, py::handle name, py::handle txt);
  bool hasPluralFallback();

  py::handle module_;
  py::object gettext_;
  Domain own_, fallback_;
  std::string language_;  // the environment the last search followed
  std::string scratch_;
  int pluralFallback_ = -1;
};

// The variables the interpreter's catalogue search takes the languages from.
const char* const kLanguageVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// The translator behind the `_` that define made; it lives as long as the process.
Translator* g_translator = nullptr;

Translator::Translator(py::handle module, py::object gettext, const char* domain)
    : module_(module), gettext_(std::move(gettext)) {
  own_.name = py::str(domain);
}

bool Translator::hasLanguageChanged() {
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

// Makes `d` the domain `name` as its binding now stands, searching it again where needed.
void Translator::refresh(Domain& d, py::handle name) {
  static const py::handle kFolders = py::str("_localedirs").release();
  py::object folders = py::getattr(gettext_, kFolders);
  if (!py::isinstance<py::dict>(folders)) throw py::type_error("the catalogue bindings are no dictionary");
  if (!d.name || !d.name.equal(name)) {
    d = Domain{};
    d.name = py::reinterpret_borrow<py::object>(name);
  }
  py::object folder = pyapi::dictItem(folders, name);
  if (!folder) folder = py::none();
  if (d.searched && !d.folder.equal(folder)) d.searched = false;
  if (!d.searched) {
    d.folder = folder;
    search(d);
  }
}

// Whether `e` is a failure of an ordinary kind (not an interruption or an exit).
bool isOrdinary(py::error_already_set& e) { return e.matches(PyExc_Exception); }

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
    if (!isOrdinary(e)) throw;
  }
  head = py::none();
  py::object files = gettext_.attr("find")(d.name, d.folder, py::none(), true);
  py::object kind = gettext_.attr("GNUTranslations");
  py::object parsed = py::getattr(gettext_, "_translations", py::none());
  if (!py::isinstance<py::dict>(parsed)) parsed = py::dict();
  static const py::handle absolute = py::object(py::module_::import("os").attr("path").attr("abspath")).release();
  static const py::handle openFile = py::object(py::module_::import("io").attr("open")).release();
  static const py::handle copyOf = py::object(py::module_::import("copy").attr("copy")).release();
  for (py::handle file : files) {
    py::tuple key = py::make_tuple(kind, absolute(file));
    py::object t = pyapi::dictItem(parsed, key);
    if (!t) t = py::none();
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
        if (!isOrdinary(e)) throw;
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
  static const py::handle plainDict = py::type::of(py::dict()).release();
  for (const py::object& t : found) {
    py::object messages = py::getattr(t, "_catalog", py::none());
    if (!py::type::of(t).is(gnu) || !py::type::of(messages).is(plainDict)) {
      d.chain.clear();
      d.other = head;
      break;
    }
    Catalogue c{messages, py::none()};
    if (hasPluralFallback()) {
      // The lookup of a text the catalogue lacks asks its plural rule: a rule that fails
      // (a division by zero) makes the catalogue unusable.
      py::object plural;
      try {
        plural = t.attr("plural")(1);
      } catch (py::error_already_set& e) {
        if (!isOrdinary(e)) throw;
        continue;
      }
      for (auto item : py::reinterpret_borrow<py::dict>(messages)) {
        if (py::isinstance<py::tuple>(item.first)) {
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
bool Translator::hasPluralFallback() {
  if (pluralFallback_ < 0) {
    py::object t = gettext_.attr("GNUTranslations")();
    py::dict messages;
    messages[py::make_tuple("m", 0)] = "p";
    t.attr("_catalog") = messages;
    t.attr("plural") = py::cpp_function([](py::handle) { return 0; });
    pluralFallback_ = py::str("p").equal(t.attr("gettext")("m"));
  }
  return pluralFallback_ == 1;
}

// `txt` in the catalogues of the domain `name`, searched first where `d` no longer holds them.
py::object Translator::lookup(Domain& d, py::handle name, py::handle txt) {
  refresh(d, name);
  if (!d.other.is_none()) return d.other.attr("gettext")(txt);
  for (const Catalogue& c : d.chain) {
    if (py::object t = pyapi::dictItem(c.messages, txt)) return t;
    if (!c.plural.is_none()) {
      if (py::object t = pyapi::dictItem(c.messages, py::make_tuple(txt, c.plural))) return t;
    }
  }
  return py::reinterpret_borrow<py::object>(txt);
}

py::object Translator::translate(py::handle txt) {
  // The catalogue header is what a lookup of "" finds, and it is never a translation: "" is not
  // looked up, whatever stands under the catalogue functions' names.
  if (py::isinstance<py::str>(txt) && py::len(txt) == 0) return py::str("");
  if (hasLanguageChanged()) {
    own_.searched = false;
    fallback_.searched = false;
  }
  auto gettext = g_gettextModule.find(module_);
  auto dgettext = g_dgettext.find(gettext.object);
  py::object t = gettext.isOwn && dgettext.isOwn ? lookup(own_, own_.name, txt) : dgettext.object(own_.name, txt);
  if (!t.equal(txt)) return t;
  // The interpreter's gettext asks its module's dgettext: read here only while both are its own.
  auto fallback = g_gettext.find(gettext.object);
  if (!gettext.isOwn || !dgettext.isOwn || !fallback.isOwn) return fallback.object(txt);
  static const py::handle kDefault = py::str("_current_domain").release();
  return lookup(fallback_, py::getattr(gettext_, kDefault), txt);
}

}  // namespace

void define(py::module_ m, const char* domain) {
  py::object gettext = m.attr("gettext");
  g_gettextModule.keepOwn(m);
  g_dgettext.keepOwn(gettext);
  g_gettext.keepOwn(gettext);
  g_translator = new Translator(m, gettext, domain);  // lives as long as the process
  m.def("_", [](py::object txt) { return g_translator->translate(txt); }, py::arg("txt"));
  g_underscore.keepOwn(m);
}

py::object viaModule(py::module_ m, py::handle txt) {
  auto underscore = g_underscore.find(m);
  if (underscore.isOwn) return g_translator->translate(txt);
  return underscore.object(txt);
}
}  // namespace translation
