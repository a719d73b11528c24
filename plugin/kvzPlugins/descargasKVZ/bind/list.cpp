#include "list.hpp"

#include <optional>
#include <string>

#include "../core/browser.hpp"
#include "../core/format.hpp"
#include "row_builder.hpp"
#include "rows.hpp"
#include "screens.hpp"

namespace kvzpy {
namespace {

using py::arg;

// The module function the list build calls for each file row.
binding::Named g_quitaextension("quitaextension");

void listInit(py::object self, py::object list, py::object enableWrapAround) {
  var("MenuList").attr("__init__")(self, list, enableWrapAround, var("eListboxPythonMultiContent"));
  py::object content = self.attr("l");
  content.attr("setItemHeight")(var("fhd")(50));
  py::object face = var("fontHD")("Regular");
  content.attr("setFont")(0, var("gFont")(face, 19));
  content.attr("setFont")(1, var("gFont")(face, 17));
}

// The entry of a folder or navigation row: its name with the folder's picture and file count.
py::object folderEntry(py::handle row, const std::string& carpeta, const std::string& id) {
  std::string icon = carpeta == "-3" && id != "-1" ? "a-3" : "d" + id;
  py::object name = field::name(row), count = field::title(row), none = py::none();
  auto builder = g_rowBuilder.find(module());
  if (builder.isOwn) return buildEntry(name, icon, py::bool_(false), count, none, none, none);
  return builder.object(name, icon, false, count, none, none, none, none);
}

void crealistado(py::object self) {
  static const py::handle folderKind = py::str("d").release();
  std::string carpeta = str(self.attr("carpeta"));
  py::object instalados = self.attr("instalados"), votados = self.attr("votados");
  // The voted-ids text, copied once, for the first file row (not a text: nothing counts as voted).
  const bool votadosText = py::isinstance<py::str>(votados);
  std::optional<std::string> ids;
  py::list entries;
  {
    CollectorPause pause;
    for (py::handle row : self.attr("listado")) {
      std::string id = str(field::id(row));
      py::object kind = field::kind(row);
      if (kind.equal(folderKind)) {
        entries.append(folderEntry(row, carpeta, id));
        continue;
      }
      std::string icon = "a" + field::categoryOfKind(kind);
      py::object nombre = field::name(row);
      auto quita = g_quitaextension.find(module());
      py::object bare = quita.isOwn ? py::str(kvz::quitaextension(text(nombre))) : quita.object(nombre);
      bool installed = instalados.contains(bare);
      if (votadosText && !ids) ids = votados.cast<std::string>();
      bool voted = ids && kvz::isVoted(*ids, id);
      py::object title = field::title(row), size = field::size(row), date = field::date(row), likes = field::likes(row);
      auto builder = g_rowBuilder.find(module());
      if (builder.isOwn)
        entries.append(buildEntry(title, icon, py::bool_(installed), size, date, likes, py::bool_(voted)));
      else
        entries.append(builder.object(title, icon, installed, size, date, likes, field::noVotes(row), voted));
    }
  }
  py::object lista = widget(self, "listaA");
  lista.attr("show")();
  lista.attr("setList")(entries);
  lista.attr("selectionEnabled")(1);
  show(self, {"img_fondo"});
  self.attr("actualizaScrolls")();
  self.attr("muevesel")();
}

void actualizadatolista(py::object self, py::object nombre, py::object id) {
  field::Index counter;
  if (nombre.equal(py::str("si"))) counter = field::kLikes;
  else if (nombre.equal(py::str("no"))) counter = field::kNoVotes;
  else if (nombre.equal(py::str("descarga"))) counter = field::kDownloads;
  else return;
  py::str key(id);
  // Raised as a Python int: the largest count that can be held still goes up by one.
  auto raised = [&](py::handle row) { return py::int_(wholeField(field::at(row, counter))) + py::int_(1); };
  py::object valor = py::int_(-1);
  for (py::handle row : self.attr("listado")) {
    if (!py::object(field::id(row)).equal(key)) continue;
    valor = raised(row);
    field::at(row, counter) = py::str(valor);
    break;
  }
  py::object home = var("listaini");
  if (!home.is_none()) {
    for (py::handle row : page::rows(home)) {
      if (!py::object(field::id(row)).equal(key)) continue;
      field::at(row, counter) = py::str(valor > py::int_(0) ? valor : raised(row));
      break;
    }
  }
  self.attr("crealistado")();
}

}  // namespace

void defineBrowserList(py::module_& m) {
  py::object cls = defineClass("IniciaSelListArchivo", py::make_tuple(m.attr("MenuList")));
  defMethod(cls, "__init__", &listInit, arg("list"), arg("enableWrapAround") = true);
  m.attr("IniciaSelListArchivo") = cls;
  defineRowBuilder(m);
  g_quitaextension.keepOwn(m);
}

void defineListBuilding(py::handle cls) {
  defMethod(cls, "actualizadatolista", &actualizadatolista, arg("nombre"), arg("id"));
  defMethod(cls, "crealistado", &crealistado);
}

}  // namespace kvzpy
