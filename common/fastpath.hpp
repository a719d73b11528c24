// The one rule that decides whether a call may take a module's fast path.
#pragma once
#include <pybind11/pybind11.h>

namespace binding {
namespace py = pybind11;

// A name through which the modules' code calls a function of its own: a module function
// (`Humanizer`, `IniciaSelListEntryArchivo`), a function of a module it bound (`gettext.dgettext`,
// `time.strptime`), or a method read from an instance (a monitor's `pollx`). Outside code and
// tests may put anything under such a name at any time, so every call through one follows
// this rule:
//  - the name is looked up afresh for each call, once, on what holds it (the module, the bound
//    module, the instance), as the caller's own code would look it up;
//  - when it gives the own function (the object `keepOwn` noted, or for a method, that function
//    bound to this very instance) the call takes the fast path: the C++ behind the function,
//    called straight, which gives what a call of the function would give;
//  - anything else under the name (a wrapper, even one that does the same; another instance's
//    method; a value set on the instance) is called instead, with the arguments that the
//    caller gives the named function, and its result is used as it comes.
class Named {
 public:
  // `name` is a literal: it is kept, not copied.
  explicit constexpr Named(const char* name) : name_(name) {}

  // Notes what `holder.name` gives now as the own function: once, after the module defined it
  // (for a method: read from its class). It is kept for the life of the process.
  void keepOwn(py::handle holder) {
    if (!key_) key_ = py::module_::import("sys").attr("intern")(py::str(name_)).release();
    own_ = py::getattr(holder, key_).release();
  }

  struct Found {
    py::object object;  // what the name gives now: what is called when it is not the own one
    bool isOwn;         // whether it is the own function, so that the fast path runs instead
  };

  // `holder.name` now (asked only after keepOwn); fails as that lookup fails.
  Found find(py::handle holder) const {
    py::object found = py::getattr(holder, key_);
    return {found, isOwn(found, holder)};
  }

 private:
  bool isOwn(py::handle found, py::handle holder) const {
    if (found.is(own_)) return true;
    static const py::handle boundMethod = py::object(py::module_::import("types").attr("MethodType")).release();
    static const py::handle self = py::str("__self__").release(), function = py::str("__func__").release();
    return py::isinstance(found, boundMethod) && py::getattr(found, self).is(holder) &&
           py::getattr(found, function).is(own_);
  }

  const char* name_;
  py::handle key_;  // the interned name
  py::handle own_;  // a strong reference, never dropped
};
}  // namespace binding
