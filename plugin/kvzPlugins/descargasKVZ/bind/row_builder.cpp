#include "row_builder.hpp"

#include <string_view>

#include "../core/browser.hpp"
#include "../core/format.hpp"
#include "frame.hpp"
#include "rows.hpp"
#include "screens.hpp"

namespace kvzpy {

binding::Named g_rowBuilder("IniciaSelListEntryArchivo");

namespace {

using py::arg;

// The module functions, and the time module's strptime, that an entry calls by name.
binding::Named g_formateafecha("formateafecha"), g_devLikes("devLikes"), g_time("time"), g_strptime("strptime");

// A layout value scaled by the makers' fhd.
py::object px(long long v) { return var("fhd")(v); }
// A position or a size, both values scaled.
py::tuple pair(long long a, long long b) { return py::make_tuple(px(a), px(b)); }

py::object textPart(py::handle pos, py::handle size, long font, py::handle value) {
  static const py::handle names = binding::keywords({"pos", "size", "font", "text"});
  return binding::callKeywords(var("MultiContentEntryText"), names, pos, size, py::int_(font), value);
}

py::object rightTextPart(py::handle pos, py::handle size, py::handle value) {
  static const py::handle names = binding::keywords({"pos", "size", "font", "flags", "text"});
  return binding::callKeywords(var("MultiContentEntryText"), names, pos, size, py::int_(1), var("RT_HALIGN_RIGHT"),
                               value);
}

py::object datePart(py::handle pos, py::handle size, py::handle value) {
  static const py::handle names = binding::keywords({"pos", "size", "font", "flags", "color", "text"});
  return binding::callKeywords(var("MultiContentEntryText"), names, pos, size, py::int_(1), var("RT_HALIGN_RIGHT"),
                               py::int_(0x999999), value);
}

py::object picturePart(py::handle pos, py::handle size, const std::string& file, py::handle flags) {
  static const py::handle names = binding::keywords({"pos", "size", "png", "flags"});
  py::object png = var("LoadPixmap")(file);
  return binding::callKeywords(var("MultiContentEntryPixmapAlphaBlend"), names, pos, size, png, flags);
}

bool exists(const std::string& file) { return isTrue(var("fileExists")(file)); }

// The title as drawn: the text itself when it is short enough to be shown whole.
py::object shownTitle(py::handle texto) {
  if (py::len(texto) <= 69) return py::reinterpret_borrow<py::object>(texto);
  return py::str(kvz::shortTitle(texto.cast<std::string>()));
}

// The date as the server writes it, when it is ASCII text: the own reader reads only those.
std::optional<std::string> asciiDate(py::handle fecha) {
  if (!py::isinstance<py::str>(fecha)) return std::nullopt;
  std::string date;
  try {
    date = fecha.cast<std::string>();
  } catch (py::cast_error&) {
    return std::nullopt;  // no UTF-8 form (a lone surrogate): the interpreter's strptime decides
  }
  for (unsigned char c : date)
    if (c >= 0x80) return std::nullopt;
  return date;
}

// The date text: formateafecha(time.strptime(fecha, "%d-%m-%Y")), the text as it came when that
// fails. While all three are the module's and the interpreter's own, an ASCII date is read here.
py::object dateLabel(py::handle fecha) {
  try {
    auto formateafecha = g_formateafecha.find(module());
    auto time = g_time.find(module());
    auto strptime = g_strptime.find(time.object);
    if (formateafecha.isOwn && time.isOwn && strptime.isOwn) {
      if (auto ascii = asciiDate(fecha)) {
        auto date = kvz::readDate(*ascii);
        if (!date) return py::reinterpret_borrow<py::object>(fecha);
        py::object localtime = py::getattr(time.object, "localtime", py::none());
        if (localtime.is_none()) return py::none();  // no clock to read: formateafecha gives no label then
        return shortDateLabel(*date, localtime);
      }
    }
    return formateafecha.object(strptime.object(fecha, "%d-%m-%Y"));
  } catch (py::error_already_set&) {
    return py::reinterpret_borrow<py::object>(fecha);  // a date not in the server's form is shown as it came
  }
}

// devLikes(likes, "") of a count above 0: the own devLikes reads the field as `likes` already
// holds it; a replaced one gets the field.
py::object likesText(long long likes, py::handle votossi) {
  auto devLikes = g_devLikes.find(module());
  if (devLikes.isOwn) return py::str(likesLabel(likes, ""));
  return devLikes.object(votossi, "");
}

py::list rowBuilder(py::object texto, py::object imagen, py::object instalado, py::object tamano, py::object fecha,
                    py::object votossi, py::object /*votosno*/, py::object sivotado) {
  return buildEntry(texto, text(imagen), instalado, tamano, fecha, votossi, sivotado);
}

}  // namespace

py::list buildEntry(py::handle texto, std::string imagen, py::handle instalado, py::handle tamano, py::handle fecha,
                    py::handle votossi, py::handle sivotado) {
  text(texto);  // anything but a text fails to the caller
  const std::string folder = text(var("carpetaimg"));
  bool isFolder = !imagen.empty() && imagen[0] == 'd';
  if (!exists(folder + imagen + "-fs8.png")) imagen = isFolder ? "d" : "a";
  std::string countText;
  if (isFolder && !tamano.is_none()) {
    bool blank = py::isinstance<py::str>(tamano) && (py::len(tamano) == 0 || tamano.cast<std::string>() == "0");
    if (!blank) countText = str(tamano) + " " + tr("File(s)");
  }
  py::object scaled = var("BT_SCALE"), keepRatio = scaled | var("BT_KEEP_ASPECT_RATIO");

  py::list entry;
  entry.append(texto);
  entry.append(textPart(py::make_tuple(px(isFolder ? 61 : 48), var("fhd")(12, 1.8)), pair(655, 25), 0,
                        shownTitle(texto)));
  if (!countText.empty()) entry.append(rightTextPart(pair(300, 12), pair(630, 25), py::str(countText)));
  if (!fecha.is_none()) {
    py::object label = dateLabel(fecha);
    if (py::isinstance<py::str>(label) && py::len(label) > 0)
      entry.append(datePart(py::make_tuple(px(300), 1), pair(630, 23), label));
  }
  std::string icon = folder + imagen + "-fs8.png";
  if (exists(icon)) {
    if (isFolder)
      entry.append(picturePart(pair(6, 0), pair(48, 48), icon, keepRatio));
    else
      entry.append(picturePart(pair(14, 10), pair(32, 32), icon, keepRatio));
  }
  if (isTrue(instalado)) entry.append(picturePart(pair(5, 5), pair(20, 20), folder + "infochfs8.png", keepRatio));
  long long likes = votossi.is_none() ? 0 : wholeField(votossi);
  if (likes > 0) {
    const long long x = 930 - kvz::kBarWidth, bar = kvz::barLength(likes);
    entry.append(picturePart(pair(x, 26), pair(23, 23), folder + "vgreen-fs8.png", keepRatio));
    entry.append(picturePart(pair(x, 23), pair(bar, 2), folder + "lver-fs8.png", scaled));
    entry.append(picturePart(pair(x + bar, 23), pair(kvz::kBarWidth - bar + 1, 2), folder + "lroj-fs8.png", scaled));
    entry.append(textPart(pair(x + 26, 28), pair(100, 25), 1, likesText(likes, votossi)));
    if (isTrue(sivotado)) entry.append(picturePart(pair(930 - 23, 26), pair(23, 22), folder + "bred-fs8.png", keepRatio));
  }
  return entry;
}

void defineRowBuilder(py::module_& m) {
  m.def("IniciaSelListEntryArchivo", &rowBuilder, arg("texto"), arg("imagen") = "Otros", arg("instalado") = false,
        arg("tamano") = py::none(), arg("fecha") = py::none(), arg("votossi") = py::none(),
        arg("votosno") = py::none(), arg("sivotado") = py::none());
  for (binding::Named* own : {&g_rowBuilder, &g_formateafecha, &g_devLikes, &g_time}) own->keepOwn(m);
  g_strptime.keepOwn(m.attr("time"));
}

}  // namespace kvzpy
