#include "binding.hpp"

#include <cstdint>
#include <unordered_map>

#include "translation.hpp"

namespace binding {
namespace {
py::handle g_module;  // borrowed: the module lives as long as the process
}  // namespace

void setModule(py::module_ m) { g_module = m; }
py::module_ module() { return py::reinterpret_borrow<py::module_>(g_module); }

py::handle name(const char* literal) {
  // Asked many times for each polled text: a small cache by the literal's address stands in
  // front of the table of every name made.
  struct Slot {
    const char* literal = nullptr;
    py::handle text;
  };
  static Slot recent[256];
  static std::unordered_map<const char*, py::handle> made;  // kept for the life of the process
  Slot& slot = recent[(reinterpret_cast<std::uintptr_t>(literal) >> 3) % 256];
  if (slot.literal == literal) return slot.text;
  auto at = made.find(literal);
  if (at == made.end()) {
    static const py::handle intern = py::object(py::module_::import("sys").attr("intern")).release();
    at = made.emplace(literal, intern(py::str(literal)).release()).first;
  }
  slot = {literal, at->second};
  return slot.text;
}

py::handle keywords(std::initializer_list<const char*> names) {
  py::tuple out(names.size());
  size_t i = 0;
  for (const char* n : names) out[i++] = name(n);
  return out.release();
}

py::object var(const char* n) { return get(module(), n); }
py::object get(py::handle obj, const char* attr) { return py::getattr(obj, name(attr)); }
void set(py::handle obj, const char* attr, py::handle value) { py::setattr(obj, name(attr), value); }

py::object fromImport(const char* from, const char* n) {
  py::module_ source = py::module_::import(from);
  if (!py::hasattr(source, n)) throw py::import_error(std::string("cannot import name '") + n + "' from '" + from + "'");
  return source.attr(n);
}

void bind(py::module_ m, const char* from, std::initializer_list<const char*> names) {
  for (const char* n : names) m.attr(n) = fromImport(from, n);
}

py::object hostModule(const char* n) {
  // The interpreter's table of imported modules, which the import statement looks in first.
  static const py::handle modules = py::object(py::module_::import("sys").attr("modules")).release();
  py::object found = pyapi::dictItem(modules, name(n));
  if (found && !found.is_none()) return found;
  return py::module_::import(n);  // an entry of None fails here, as the import statement does
}

std::string text(py::handle value) {
  if (!py::isinstance<py::str>(value)) throw py::type_error("a text is needed");
  return value.cast<std::string>();
}

std::string str(py::handle value) { return py::str(value).cast<std::string>(); }

std::string tr(const char* literal) {
  // The words are literals too: their interned texts carry their hash for the catalogue.
  return str(translation::viaModule(module(), name(literal)));
}

Language setupLanguage(py::module_ m, const char* domain, const std::string& folder) {
  return setupLanguage(m, domain, [&folder] { return folder; });
}

Language setupLanguage(py::module_ m, const char* domain, const std::function<std::string()>& folder) {
  py::str code(m.attr("language").attr("getLanguage")());
  py::str prefix(code[py::slice(0, 2, 1)]);
  m.attr("environ")["LANGUAGE"] = prefix;
  py::object gettext = m.attr("gettext");
  gettext.attr("bindtextdomain")("enigma2", m.attr("resolveFilename")(m.attr("SCOPE_LANGUAGE")));
  gettext.attr("textdomain")("enigma2");
  gettext.attr("bindtextdomain")(domain, folder());
  return {code, prefix};
}

py::object defineClass(const char* n, py::tuple bases, py::dict ns) {
  ns["__module__"] = module().attr("__name__");
  ns["__qualname__"] = n;
  static const py::handle type = py::object(py::module_::import("builtins").attr("type")).release();
  return type(n, bases, ns);
}
}  // namespace binding
