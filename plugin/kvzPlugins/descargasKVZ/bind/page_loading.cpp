#include "page_loading.hpp"

#include "../core/browser.hpp"
#include "rows.hpp"
#include "screens.hpp"

namespace kvzpy {
namespace {

using py::arg;

void showErrorPage(py::object self) {
  std::string error = tr("URL Request error. Check internet conection.");
  py::object textoinfo = widget(self, "textoinfo");
  textoinfo.attr("show")();
  textoinfo.attr("setText")(std::string(6, '\n') + error + "\n" +
                            tr("It is also possible that the download server is down, or that we are performing maintenance tasks."));
  self.attr("actualizaScrolls")(true);
  show(self, {"listaA", "img_fondo"});
  py::list rows;
  rows.append(navigationRow("<" + tr("Retry") + ">", "retry"));
  rows.append(hostDownloadsRow());
  self.attr("listado") = rows;
  setText(self, "modo", " " + error);
  self.attr("num_archivos") = 0;
}

void searchNotice(py::object self, const std::string& term, size_t rows) {
  std::string message;
  int timeout;
  if (rows <= 1) {
    message = tr("No matches found for:") + "\n[" + term + "]";
    timeout = 12;
  } else if (rows > 60) {
    message = tr("Found more than 60 matches.\nIt shows only the first 60 results.\nUse search terms more restrictive than") +
              ":\n[" + term + "]";
    timeout = 15;
  } else {
    return;
  }
  py::object box = var("MessageBox");
  self.attr("session").attr("open")(box, message, box.attr("TYPE_INFO"), arg("timeout") = timeout);
}

void buildList(py::object self, py::object carpeta, py::object titulo, py::object forzar) {
  std::string folder = text(carpeta), title = text(titulo);
  if (folder.empty() && title.empty() && !isTrue(forzar) && !self.attr("categoria_ini").is_none()) {
    // Opened on a start category: the home page first (it fills the caches), then the category.
    py::object start = self.attr("categoria_ini");
    self.attr("categoria_ini") = py::none();
    self.attr("buildList")();
    self.attr("lugar") = categoriesLabel();
    self.attr("buildList")(start, self.attr("categoria_ini_nombre"));
    return;
  }
  hide(self, {"img_green", "key_green", "img_ok", "key_ok", "key_yellow", "img_yellow"});
  self.attr("carpeta") = carpeta;
  widget(self, "listaA").attr("setList")(py::list());
  hide(self, {"textoinfo"});
  setText(self, "key_mode", tr(" "));
  setText(self, "key_blue", tr("veltro News"));
  self.attr("bloqueado") = false;
  setText(self, "key_help", tr(" "));

  std::string mark = searchMark();
  std::string lugar = kvz::newBreadcrumb(folder, title, text(self.attr("lugar")), mark);
  self.attr("lugar") = lugar;
  py::object loaded = var("devUrlContenido")(carpeta, arg("nombretit") = lugar, arg("siforzar") = forzar);
  self.attr("modoarchivo") = true;
  if (loaded.is_none()) {
    showErrorPage(self);
  } else {
    py::object rows = page::rows(loaded);
    long long folders = page::folderCount(loaded).cast<long long>(), files = page::fileCount(loaded).cast<long long>();
    if (lugar.find(mark) != std::string::npos) searchNotice(self, folder, py::len(rows));
    show(self, {"listaA", "img_fondo"});
    hide(self, {"textoinfo"});
    if (kvz::depth(lugar) <= 3 && !isTrue(forzar)) {
      py::list saved;
      saved.append(self.attr("numcar"));
      saved.append(self.attr("numarc"));
      saved.append(self.attr("listado"));
      module().attr("anteriorlistado") = saved;
      self.attr("numcar") = page::folderCount(loaded);
      self.attr("numarc") = page::fileCount(loaded);
    }
    self.attr("num_archivos") = page::fileCount(loaded);
    self.attr("listado") = rows;
    std::string orden = py::str(var("valor_ordenar"));
    // The breadcrumb as the screen's formateatitulo shows it, a replaced one included.
    py::object formatea = self.attr("formateatitulo");
    std::string line = kvz::titleLine({folder.empty() || folder == "1", folders, files, orden, lugar}, translated,
                                      [&](std::string_view l) { return text(formatea(py::str(l.data(), l.size()))); });
    setText(self, "modo", line);
    self.attr("titulo") = line;
  }
  self.attr("crealistado")();
}

}  // namespace

void definePageLoading(py::handle cls) {
  defMethod(cls, "formateatitulo", [](py::object, py::object texto) { return kvz::formateatitulo(text(texto)); },
            arg("texto"));
  defMethod(cls, "buildList", &buildList, arg("carpeta") = "", arg("titulo") = "", arg("forzar") = false);
}

}  // namespace kvzpy
