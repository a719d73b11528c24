// The update stamp file /etc/updates.txt: whether the server's updates are news, and storing
// the stamp of the news the user has seen.
#include "updates.hpp"

#include "fileio.hpp"
#include "../core/files.hpp"
#include "../core/stamp.hpp"
#include "frame.hpp"
#include "strings.hpp"

namespace kvzpy {
namespace {

void guardatxt(py::object valor) {
  py::object pending = module().attr("actualizarTXT");
  if (valor.is_none() && (pending.is_none() || py::len(py::str(pending)) == 0)) return;
  std::string stamp = py::str(valor.is_none() ? pending : valor);
  if (!fileio::replaceFile(kvz::kStampFile, stamp)) {
    var("wlog")("updates.txt no guardado (Error)");
    return;
  }
  var("wlog")("updates.txt actualizado OK");
  module().attr("actualizarTXT") = py::none();
  var("func_updates")(false);
}

bool hayUpdates(py::object texto) {
  if (!fileExists(kvz::kStampFile)) {
    // First run: the current time becomes the stamp, so only later updates count as news.
    std::optional<std::tm> now = brokenDownTime(var("time").attr("localtime")());
    if (now && now->tm_year + 1900 >= 2012) {
      module().attr("actualizarTXT") = kvz::formatStamp(*now);
      var("guardatxt")();
    }
    return false;
  }
  try {
    if (texto.is_none() || !py::isinstance<py::str>(texto) || py::len(texto) == 0) return false;
    auto stored = kvz::readTextFile(kvz::kStampFile);
    if (!stored) return false;
    auto storedTime = kvz::parseStamp(strings::replaceAll(*stored, "\n", "")).value_or(0);
    auto serverTime = kvz::parseStamp(texto.cast<std::string>());
    return serverTime && *serverTime > storedTime;
  } catch (py::error_already_set&) {
    return false;  // a stamp without a UTF-8 form is no news
  }
}

}  // namespace

void defineUpdateStamp(py::module_& m) {
  m.def("hayUpdates", &hayUpdates, py::arg("texto"));
  m.def("guardatxt", &guardatxt, py::arg("valor") = py::none());
}

}  // namespace kvzpy
