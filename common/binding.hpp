// What every module's binding layer needs to talk to its own Python module and the host's: the
// module handle and its attributes, the host imports, text conversions, the language set-up,
// and the one way to define a Python class with C++ methods. The fast-path rule is in
// fastpath.hpp, the translation function in translation.hpp, the interpreter calls pybind11
// lacks in pyapi.hpp.
#pragma once
#include <pybind11/pybind11.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "pyapi.hpp"

namespace binding {
namespace py = pybind11;

// ---- the module -------------------------------------------------------------------------------
// The module being made: set first by its init function, then kept for the life of the process
// (one module per extension file).
void setModule(py::module_ m);
py::module_ module();

// The interned text of a name that the code spells as a literal, made once per literal: lookups
// by it hit the interpreter's attribute caches, as the host's own code does.
py::handle name(const char* literal);

// A module attribute, looked up at each call, so that a replacement takes effect.
py::object var(const char* name);
// obj.attr, obj.attr = value and obj.method(args...), by interned names.
py::object get(py::handle obj, const char* attr);
void set(py::handle obj, const char* attr, py::handle value);
template <typename... Args>
py::object call(py::handle obj, const char* method, const Args&... args) {
  return pyapi::callMethod(obj, name(method), args...);
}

// The keyword names of a call made again and again, as callKeywords takes them: made once per
// call site (`static const py::handle k = keywords({...});`) and kept for the life of the process.
py::handle keywords(std::initializer_list<const char*> names);
// f(values...) with the last values given by the keywords `names`, in their order.
template <typename... Values>
py::object callKeywords(py::handle f, py::handle names, const Values&... values) {
  return pyapi::callWithKeywords(f, names, values...);
}

// What `from <from> import <name>` gives: a name the host module lacks fails with ImportError,
// as the import statement does.
py::object fromImport(const char* from, const char* name);
// `from <from> import <names>` into the module `m`, each name as a module attribute.
void bind(py::module_ m, const char* from, std::initializer_list<const char*> names);
// A host module: the one imported already, else imported now.
py::object hostModule(const char* name);

// ---- texts ------------------------------------------------------------------------------------
// The UTF-8 form of a str; type_error for any other value (a host value joined into a text must
// be text itself).
std::string text(py::handle value);
// The UTF-8 form of str(value).
std::string str(py::handle value);
// The module's `_` applied to the literal `text` (see translation::viaModule).
std::string tr(const char* text);

// The language set-up of a module whose attributes `language`, `environ`, `gettext`,
// `resolveFilename` and `SCOPE_LANGUAGE` are bound: LANGUAGE becomes the first two characters of
// the host's language code; the host's domain "enigma2" is bound to the host's language folder
// and made the interpreter's default domain; then `domain` is bound to `folder`. The changes
// reach the whole process, once.
struct Language {
  py::str code;    // the host's language code
  py::str prefix;  // its first two characters, as LANGUAGE now holds them
};
Language setupLanguage(py::module_ m, const char* domain, const std::string& folder);
// The same with the folder asked for right before `domain` is bound, for a folder that the
// host's functions give: they are then called in the order of the steps above.
Language setupLanguage(py::module_ m, const char* domain, const std::function<std::string()>& folder);

// ---- classes ----------------------------------------------------------------------------------
// A Python class of the module, deriving from `bases`, with the attributes of `ns` (constants, a
// skin), made as a class statement makes one. Its methods follow with defMethod, in the order the
// class lists them.
py::object defineClass(const char* name, py::tuple bases, py::dict ns = py::dict());

// Defines the C++ function `f` as the method `name` of `cls`, as a method written in Python is:
// read from an instance it is bound to it, and `f` gets the instance first. Its parameters are
// named as such a method's are: `self`, then one `py::arg` for each further parameter (with its
// default where it has one), so that every one can be given by keyword. A method that `cls`
// inherits under the name is replaced outright (no overloads). "__init__" is the constructor:
// pybind11 would take a function of that name for one of its own types, so it carries the name
// "init".
template <typename F, typename... Args>
void defMethod(py::handle cls, const char* name, F&& f, const Args&... args) {
  std::string own = name;
  if (own == "__init__") own = "init";
  py::cpp_function function(std::forward<F>(f), py::name(own.c_str()), py::arg("self"), args...);
  py::setattr(cls, name, pyapi::instanceMethod(function));
}
}  // namespace binding
