#include "selection.hpp"

#include "../core/browser.hpp"
#include "rows.hpp"
#include "screens.hpp"

namespace kvzpy {
namespace {

using py::arg;

void actualizaScrolls(py::object self, py::object eninfo) {
  py::object sb = var("veltroSB");
  sb(arg("objectoself") = self, arg("nombrelista") = "listaA", arg("barra") = "barrapix", arg("altoitem") = 50,
     arg("imagen") = true);
  sb(arg("objectoself") = self, arg("nombrelista") = "barrapix3", arg("barra") = "barrapix3", arg("altoitem") = 50,
     arg("imagen") = true);
  if (isTrue(eninfo)) {
    hide(self, {"barrapix_arr", "barrapix_abj"});
    show(self, {"barrapix3_arr", "barrapix3_abj"});
  } else {
    if (!isTrue(self.attr("modoarchivo"))) hide(self, {"barrapix_arr", "barrapix_abj"});
    hide(self, {"barrapix3_arr", "barrapix3_abj"});
  }
}

void muevesel(py::object self) {
  py::object row = selectedRow(self);
  if (row.is_none()) return;
  std::string id = str(field::id(row));
  if (!field::isEntry(row)) {
    std::string help = translated(std::string(kvz::rowHelp(id)));
    if (id == "-3") help = kvz::noOpenPli(help);
    setText(self, "key_help", help);
    hide(self, {"key_green", "img_green", "img_ok", "key_ok"});
    return;
  }
  std::string instruction = tr("Select entry and press [OK] for install.");
  if (isVoted(self.attr("votados"), id)) {
    show(self, {"img_red", "key_red"});
    hide(self, {"key_green", "img_green"});
  } else {
    hide(self, {"img_red"});
    show(self, {"key_green", "img_green"});
    hide(self, {"key_red"});
  }
  std::string likes = str(var("devLikes")(numberField(field::likes(row))));
  if (!likes.empty()) likes += " " + tr("likes");
  std::string size = str(var("Humanizer")(sizeField(field::size(row)), false));
  std::string downloads = str(var("FormatWithCommas")(numberField(field::downloads(row))));
  std::string info = tr("Size of file") + ": " + size + " | " + tr("Number of Downloads") + ": " + downloads + likes +
                     "\n" + instruction;
  show(self, {"img_ok", "key_ok"});
  hide(self, {"key_yellow", "img_yellow"});
  setText(self, "key_help", info);
}

}  // namespace

void defineSelectionFeedback(py::handle cls) {
  defMethod(cls, "actualizaScrolls", &actualizaScrolls, arg("eninfo") = false);
  defMethod(cls, "muevesel", &muevesel);
}

}  // namespace kvzpy
