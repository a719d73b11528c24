#include "rows.hpp"

#include <optional>

#include "../core/browser.hpp"
#include "../core/server.hpp"

namespace kvzpy {

std::string field::categoryOfKind(py::handle kind) { return str(kind[py::slice(1, std::nullopt, std::nullopt)]); }

bool field::isEntry(py::handle row) {
  std::string k = str(kind(row));
  return !k.empty() && k[0] == 'a';
}

namespace {
// An int's value when it fits in 64 bits.
std::optional<long long> held(py::handle value) {
  try {
    return value.cast<long long>();
  } catch (py::cast_error&) {
    return std::nullopt;  // too large to hold
  }
}
}  // namespace

long long wholeField(py::handle value) {
  if (py::isinstance<py::int_>(value)) return held(value).value_or(0);
  if (py::isinstance<py::str>(value)) return kvz::wholeNumber(value.cast<std::string>()).value_or(0);
  return 0;
}

py::object countField(py::handle value) {
  bool tooLarge = py::isinstance<py::int_>(value) ? !held(value)
                  : py::isinstance<py::str>(value) && !kvz::wholeNumber(value.cast<std::string>()) &&
                        kvz::isWholeNumber(value.cast<std::string>());
  return tooLarge ? py::int_(0) : py::reinterpret_borrow<py::object>(value);
}

py::object numberField(py::handle value) {
  bool number = py::isinstance<py::int_>(value) ? held(value).has_value()
                : py::isinstance<py::str>(value) && kvz::wholeNumber(value.cast<std::string>());
  return number ? py::reinterpret_borrow<py::object>(value) : py::int_(0);
}

py::object sizeField(py::handle value) {
  if (py::isinstance<py::float_>(value)) return py::reinterpret_borrow<py::object>(value);
  if (py::isinstance<py::int_>(value) && !py::isinstance<py::bool_>(value) && held(value))
    return py::reinterpret_borrow<py::object>(value);
  return py::int_(0);
}

py::list rowObject(const kvz::Row& fields) {
  py::list out(fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const kvz::Field& f = fields[i];
    py::object value = f.kind == kvz::Field::Text     ? py::object(py::str(f.text))
                       : f.kind == kvz::Field::Number ? py::object(py::int_(f.number))
                                                      : py::object(py::none());
    out[i] = std::move(value);
  }
  return out;
}

py::list navigationRow(const std::string& name, const std::string& id) { return rowObject(kvz::navigationRow(name, id)); }

py::list hostDownloadsRow() { return rowObject(kvz::hostDownloadsRow(translated)); }

bool isVoted(py::handle votados, py::handle id) {
  if (!py::isinstance<py::str>(votados)) return false;
  return kvz::isVoted(votados.cast<std::string>(), str(id));
}

bool isVoted(py::handle votados, const std::string& id) {
  return py::isinstance<py::str>(votados) && kvz::isVoted(votados.cast<std::string>(), id);
}

}  // namespace kvzpy
