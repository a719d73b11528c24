// The entry details screen with its preview picture, the news text screen, and the preview
// picture widget with its download record.
#include "details.hpp"

#include "../core/details.hpp"
#include "rows.hpp"
#include "screens.hpp"
#include "server.hpp"
#include "skins_details.hpp"

namespace kvzpy {
namespace {

using py::arg;

// Keys in the order they are bound: green, red, yellow, back, the four arrows, info, ok.
py::dict textScreenActions(py::handle self, const char* green, const char* red, const char* yellow,
                           const char* back) {
  py::dict actions;
  actions["green"] = self.attr(green);
  actions["red"] = self.attr(red);
  actions["yellow"] = self.attr(yellow);
  actions["back"] = self.attr(back);
  actions["left"] = self.attr("key_up");
  actions["right"] = self.attr("key_down");
  actions["up"] = self.attr("key_up");
  actions["down"] = self.attr("key_down");
  actions["info"] = self.attr(back);
  actions["ok"] = self.attr(back);
  return actions;
}

void scrollBar(py::handle self) {
  var("veltroSB")(arg("objectoself") = self, arg("nombrelista") = "barrapix", arg("barra") = "barrapix",
                  arg("altoitem") = 25, arg("imagen") = true);
}


// ---- InfoArchivo ----

std::string likesLabel(py::handle row) {
  py::object likes = field::likes(row);
  if (wholeField(likes) <= 0) return tr("(Unrated)");
  return text(var("devLikes")(likes, "")) + " " + tr("likes");
}

std::string uploadDate(py::handle row) {
  // A date that is not "%d-%m-%Y" leaves the line's value empty.
  try {
    py::object time = var("time");
    py::object label = var("formateafecha")(time.attr("strptime")(field::date(row), "%d-%m-%Y"), arg("corta") = false,
                                            arg("hora") = false);
    return label.is_none() ? std::string() : text(label);
  } catch (py::error_already_set&) {
    return "";
  }
}

std::optional<std::string> requestDetails(const std::string& id) {
  std::string query = kvz::detailsQuery(text(var("USUARIOXML")), id);
  return kvz::askDetails([&]() -> std::optional<std::string> {
    py::object reply = var("execurlext")("datosg.php", query);
    if (reply.is_none()) return std::nullopt;
    return text(reply);
  });
}

void infoInit(py::object self, py::object session, py::object parent, py::object lalista) {
  self.attr("session") = session;
  var("Screen").attr("__init__")(self, session);
  self.attr("texto") = "";
  self.attr("parent") = parent;
  self.attr("listado") = lalista;
  py::object Label = var("Label"), Pixmap = var("Pixmap");
  self["respuesta"] = var("ScrollLabel")(translated(""));
  self.attr("titulo") = py::str(field::title(lalista));
  self["modo"] = Label(translated(""));
  self["key_mode"] = Label(translated(""));
  self["textodescarga"] = Label(" ");
  std::string likes = likesLabel(lalista);
  self["linver"] = Label(tr(" "));
  self["linroj"] = Label(tr(" "));
  std::string id = str(field::id(lalista));
  self["key_red"] = Label("");
  self["key_green"] = Label(tr("Like"));
  self["key_ok"] = Label(tr("Close"));
  self["key_yellow"] = Label(tr("INSTALL"));
  self["key_totg"] = Label(likes);
  self["imagen"] = var("ImagenDescarga")();
  // The decoder may still be at work as the screen closes: its report must not paint the picture
  // of a closed screen.
  whenClosed(self, [](py::handle screen) {
    if (!py::reinterpret_borrow<py::object>(screen).contains("imagen")) return;
    py::object picture = screen[py::str("imagen")];
    py::object picload = py::getattr(picture, "picload", py::none());
    if (!picload.is_none()) dropCallbacksOf(picload.attr("PictureData"), picture);
  });
  self["setupActions"] = var("ActionMap")(textScreenContexts(),
                                          textScreenActions(self, "gexit", "rexit", "instalar", "exit"), -2);
  self["barrapix_arr"] = Pixmap();
  self["barrapix_abj"] = Pixmap();
  self.attr("imgdes") = "";
  self.attr("descargado") = "";  // the preview this screen's own download wrote; "" until then

  std::optional<std::string> reply;
  try {
    reply = requestDetails(id);
  } catch (py::error_already_set&) {
    reply.reset();  // a request that fails leaves the details without the server's lines
  }
  kvz::DetailsRow fila;
  fila.size = text(var("Humanizer")(sizeField(field::size(lalista)), true));
  fila.date = uploadDate(lalista);
  fila.downloads = text(var("FormatWithCommas")(countField(field::downloads(lalista))));
  fila.file = text(var("quitaextension")(py::str(field::name(lalista))));

  bool liked = isVoted(parent.attr("votados"), id);
  self["key_pos"] = Label(liked ? tr("Rating") + " - " + tr("You like it") : tr("Rating"));
  if (liked) hide(self, {"key_green"});

  std::optional<kvz::Details> detalles;
  if (reply) {
    // The fields in the order of the reply's table, read with the module's devDato.
    auto dato = [&](const char* name) { return readField(*reply, name); };
    kvz::Details d;
    d.categoria = dato("categoria");
    d.version = dato("version");
    d.idioma = dato("idioma");
    d.versionvel = dato("versionvel");
    self.attr("imgdes") = kvz::replyPicture(dato("imagen"));
    d.modelos = dato("modelos");
    d.descripcion = dato("descripcion");
    detalles = std::move(d);
  }
  self.attr("texto") = kvz::detailsText(fila, detalles, translated);

  self.attr("TimerDescarga") = screenTimer(self, "DescargaTimer");
  self.attr("onLayoutFinish").attr("append")(self.attr("cargapregunta"));
}

void muestrastat(py::object self) {
  py::object row = self.attr("listado");
  long long width = kvz::likesWidth(wholeField(field::likes(row)));
  py::object linver = widget(self, "linver");
  if (width > 0) {
    py::object instance = linver.attr("instance");
    instance.attr("resize")(var("eSize")(width, instance.attr("size")().attr("height")()));
  } else {
    linver.attr("hide")();
  }
}

void previewText(py::handle self, const std::string& value) { setText(self, "textodescarga", value); }

void verImg(py::object self) {
  try {
    py::object name = self.attr("imgdes");
    if (py::isinstance<py::str>(name) && kvz::isSafeName(name.cast<std::string>())) {
      self.attr("descargaPrevia")(name);
      return;
    }
  } catch (py::error_already_set&) {
    // no name to fetch, or the fetch would not start: the screen says there is no preview
  }
  previewText(self, tr("No preview image"));
}

void errorIconDownload(py::object self, py::object /*error*/, py::object item) {
  previewText(self, tr("Error downloading") + ":\n" + str(item.attr("url")) + "\n" + str(item.attr("filename")));
  item.attr("error") = true;
}

void finishedIconDownload(py::object self, py::object /*result*/, py::object item) {
  if (!isTrue(item.attr("error"))) self.attr("showIcon")(item.attr("index"), item.attr("filename"));
}

void showIcon(py::object self, py::object nombre, py::object filename) {
  py::object w = self[nombre];
  w.attr("updateIcon")(filename);
  w.attr("show")();
}

void descargaTimer(py::object self) {
  std::string name = text(self.attr("imgdes"));
  if (!kvz::isSafeName(name)) {
    previewText(self, tr("No preview image"));
    return;
  }
  std::string line = kvz::previewCommand(text(var("URLXML")), name);
  std::string path = kvz::previewPath(name);
  self.attr("descargado") = path;  // wget -O may leave a file even when it fails
  int status = runShell(line);
  std::string back = "\n" + tr("Press [OK] or [EXIT] key to back.");
  if (status != 0) {
    previewText(self, tr("Error downloading") + ":  " + name + back);
    return;
  }
  try {
    self.attr("showIcon")("imagen", path);
    widget(self, "imagen").attr("show")();
    previewText(self, " ");
  } catch (py::error_already_set&) {
    previewText(self, tr("Error downloading") + "(2):  " + name + back);
  }
}

void descargaPrevia(py::object self, py::object /*archivo*/) {
  try {
    previewText(self, tr("Downloading") + " " + tr("Image preview") + "\n" + tr("Wait..."));
    widget(self, "textodescarga").attr("show")();
    self.attr("TimerDescarga").attr("start")(200, true);
  } catch (py::error_already_set&) {
    previewText(self, tr("No preview image"));
  }
}

void error(py::object self, py::object err) {
  if (err.is_none()) return;
  previewText(self, str(err.attr("getErrorMessage")()));
  widget(self, "imagen").attr("hide")();
}

void infoExit(py::object self, py::object valor) {
  // Nothing may be fetched once the screen is gone, and only our own download is removed.
  try {
    self.attr("TimerDescarga").attr("stop")();
  } catch (py::error_already_set&) {
    // a screen whose construction failed before its timer was made has nothing to stop
  }
  py::object path = py::getattr(self, "descargado", py::str(""));
  if (py::isinstance<py::str>(path) && py::len(path) > 0) runShell(kvz::previewRemoval(path.cast<std::string>()));
  self.attr("close")(valor);
}

void instalar(py::object self) {
  py::object box = var("MessageBox");
  py::object dialog = self.attr("session").attr("openWithCallback")(
      self.attr("cbinstalar"), box, tr("Do you want to install?") + "\n" + text(self.attr("titulo")),
      box.attr("TYPE_YESNO"));
  dialog.attr("setTitle")(tr("veltro Downloads"));
}

void cbinstalar(py::object self, py::object respuesta) {
  if (isTrue(respuesta)) self.attr("exit")(2);
}

void infoLayout(py::object self) {
  py::object parseColor = py::module_::import("skin").attr("parseColor");
  widget(self, "linroj").attr("instance").attr("setBackgroundColor")(parseColor("#575757"));
  setText(self, "modo", "        " + text(self.attr("titulo")));
  setText(self, "respuesta", text(self.attr("texto")));
  setText(self, "key_mode", tr(" "));
  scrollBar(self);
  self.attr("muestrastat")();
  self.attr("ver_img")();
}

void pageUp(py::object self) { widget(self, "respuesta").attr("pageUp")(); }
void pageDown(py::object self) { widget(self, "respuesta").attr("pageDown")(); }

// ---- InfoArchivo2 ----

void newsInit(py::object self, py::object session, py::object titulo, py::object textoinfo, py::object esds,
              py::object textoinfo0) {
  self.attr("session") = session;
  var("Screen").attr("__init__")(self, session);
  py::object texto = textoinfo;
  if (isTrue(esds))
    texto = py::str(text(textoinfo0) + "\n" + std::string(63, '-') + "\n\n" + text(textoinfo));
  self.attr("texto") = texto;
  self.attr("titulo") = titulo;
  py::object Label = var("Label"), Pixmap = var("Pixmap");
  self["respuesta"] = var("ScrollLabel")(translated(""));
  self.attr("sids") = esds;
  self["modo"] = Label(translated(""));
  self["key_mode"] = Label(translated(""));
  self["img_yellow"] = Pixmap();
  self["key_red"] = Label(translated(""));
  self["setupActions"] = var("ActionMap")(textScreenContexts(), textScreenActions(self, "exit", "exit", "cksat", "exit"),
                                          -2);
  self["barrapix_arr"] = Pixmap();
  self["barrapix_abj"] = Pixmap();
  self.attr("onLayoutFinish").attr("append")(self.attr("cargapregunta"));
}

void newsLayout(py::object self) {
  if (!isTrue(self.attr("sids"))) hide(self, {"key_red", "img_yellow"});
  setText(self, "modo", "       " + text(self.attr("titulo")));
  widget(self, "respuesta").attr("setText")(self.attr("texto"));
  setText(self, "key_mode", tr("Close"));
  scrollBar(self);
}

// ---- ImagenDescarga ----

void pictureInit(py::object self) {
  var("Pixmap").attr("__init__")(self);
  self.attr("IconFileName") = "";
  py::object picload = var("ePicLoad")();
  self.attr("picload") = picload;
  picload.attr("PictureData").attr("append")(self.attr("paintIconPixmapCB"));
}

void pictureShow(py::object self) {
  var("Pixmap").attr("onShow")(self);
  py::object scale = var("AVSwitch")().attr("getFramebufferScale")();
  py::object size = self.attr("instance").attr("size")();
  py::object first = scale[py::int_(0)];
  self.attr("picload").attr("setPara")(
      py::make_tuple(size.attr("width")(), size.attr("height")(), first, first, 0, 0, "#00000000"));
}

void paintIconPixmapCB(py::object self, py::object /*picInfo*/) {
  py::object picture = self.attr("picload").attr("getData")();
  if (!picture.is_none()) self.attr("instance").attr("setPixmap")(picture);
}

void updateIcon(py::object self, py::object filename) {
  if (filename.equal(self.attr("IconFileName"))) return;
  self.attr("IconFileName") = filename;
  self.attr("picload").attr("startDecode")(filename);
}

}  // namespace

void defineDetailsScreen(py::module_& m) {
  std::string title = tr("veltro Downloads") + " - " + text(m.attr("getVersion")());
  py::object cls = defineScreenClass("InfoArchivo", py::make_tuple(m.attr("Screen")), skins::kDetailsHD,
                                     skins::kDetailsSD, &title);
  defMethod(cls, "__init__", &infoInit, arg("session"), arg("parent"), arg("lalista"));
  defMethod(cls, "muestrastat", &muestrastat);
  defMethod(cls, "ver_img", &verImg);
  defMethod(cls, "errorIconDownload", &errorIconDownload, arg("error") = py::none(), arg("item") = py::none());
  defMethod(cls, "finishedIconDownload", &finishedIconDownload, arg("result"), arg("item"));
  defMethod(cls, "showIcon", &showIcon, arg("nombre"), arg("filename"));
  defMethod(cls, "DescargaTimer", &descargaTimer);
  defMethod(cls, "descargaPrevia", &descargaPrevia, arg("archivo"));
  defMethod(cls, "error", &error, arg("error") = py::none());
  defMethod(cls, "gexit", [](py::object self) { self.attr("exit")(1); });
  defMethod(cls, "rexit", [](py::object self) { self.attr("exit")(-1); });
  defMethod(cls, "exit", &infoExit, arg("valor") = 0);
  defMethod(cls, "instalar", &instalar);
  defMethod(cls, "cbinstalar", &cbinstalar, arg("respuesta"));
  defMethod(cls, "cargapregunta", &infoLayout);
  defMethod(cls, "key_up", &pageUp);
  defMethod(cls, "key_down", &pageDown);
  m.attr("InfoArchivo") = cls;
}

void defineNewsScreen(py::module_& m) {
  std::string title = tr("veltro Downloads");
  py::object cls = defineScreenClass("InfoArchivo2", py::make_tuple(m.attr("Screen")), skins::kNewsHD,
                                     skins::kNewsSD, &title);
  defMethod(cls, "__init__", &newsInit, arg("session"), arg("titulo") = py::str(title), arg("textoinfo") = "",
          arg("esds") = false, arg("textoinfo0") = "");
  defMethod(cls, "cksat", [](py::object self) {
    if (isTrue(self.attr("sids"))) self.attr("close")(true);
  });
  defMethod(cls, "exit", [](py::object self) { self.attr("close")(); });
  defMethod(cls, "cargapregunta", &newsLayout);
  defMethod(cls, "key_up", &pageUp);
  defMethod(cls, "key_down", &pageDown);
  m.attr("InfoArchivo2") = cls;
}

void definePreviewPicture(py::module_& m) {
  py::object item = defineClass("ImagenDescargaItem", py::make_tuple());
  defMethod(item, "__init__", [](py::object self, py::object url, py::object filename, py::object index, py::object error) {
    self.attr("url") = url;
    self.attr("filename") = filename;
    self.attr("index") = index;
    self.attr("error") = error;
  }, arg("url") = "", arg("filename") = "", arg("index") = -1, arg("error") = false);
  m.attr("ImagenDescargaItem") = item;

  py::object picture = defineClass("ImagenDescarga", py::make_tuple(m.attr("Pixmap")));
  defMethod(picture, "__init__", &pictureInit);
  defMethod(picture, "onShow", &pictureShow);
  defMethod(picture, "paintIconPixmapCB", &paintIconPixmapCB, arg("picInfo") = py::none());
  defMethod(picture, "updateIcon", &updateIcon, arg("filename"));
  m.attr("ImagenDescarga") = picture;
}

}  // namespace kvzpy
