#include "frame.hpp"

#include "../core/format.hpp"
#include "../core/text.hpp"
#include "pyapi.hpp"
#include "rows.hpp"
#include "server.hpp"
#include "translation.hpp"

namespace kvzpy {
namespace {

// The module functions that the frame's own functions call by name.
binding::Named g_formatWithCommas("FormatWithCommas");

std::string getVersion() {
  try {
    // Only texts join: None or bytes from the branding is no version either.
    std::string version = text(var("getImageVersion")());
    std::string build = text(var("getImageBuild")());
    return version + "." + build;
  } catch (std::exception&) {
    return "VERSION NA";  // the image's branding cannot tell
  }
}

void funcUpdates(py::object sihay) {
  py::list listeners = var("updates_event");
  // Listeners appended during the walk are reached in the same walk.
  for (size_t i = 0; i < py::len(listeners); ++i) listeners[i](sihay);
}

std::string getPY3() {
  return py::int_(var("version_info")[py::int_(0)]).cast<long>() == 3 ? "1" : "0";
}

// The bytes of a reply; nothing when they cannot be read. The caller closes the reply either way.
std::optional<std::string> readBody(py::handle reply) {
  try {
    py::object data = reply.attr("read")();
    if (!py::isinstance<py::bytes>(data)) return std::nullopt;
    return data.cast<std::string>();
  } catch (py::error_already_set&) {
    return std::nullopt;  // a read cut short: the request fails like any other
  }
}

// One GET below URLXML; the reply text without trailers, or None.
py::object request(const std::string& url) {
  std::optional<std::string> body;
  try {
    py::object reply = var("urlopen")(url, py::arg("timeout") = 10);
    body = readBody(reply);
    reply.attr("close")();
  } catch (py::error_already_set&) {
    return py::none();  // no connection, no reply in time, or a reply that would not close
  }
  if (!body) return py::none();
  auto decoded = kvz::decodeCp1252(*body);
  if (!decoded) return py::none();
  auto unframed = kvz::unframeReply(*decoded);
  if (!unframed) return py::none();
  return py::str(*unframed);
}

py::object execurlext(py::object nscript, py::object parametros) {
  try {
    std::string script = text(nscript), query = text(parametros);
    std::string url = text(var("URLXML")) + script + (query.find('?') == std::string::npos ? "?" : "") +
                      query + "&py3=" + getPY3();
    return request(url);
  } catch (py::error_already_set&) {
    return py::none();  // the address cannot be made: no reply
  } catch (py::type_error&) {
    return py::none();  // a script, a query or the base address that is no text: no reply
  }
}

py::object execurl(py::object elplugin, py::object lacarpeta, py::object voto, py::object descarga) {
  try {
    using kvz::quoteValue;
    std::string url = text(var("URLXML")) + "datosg.php?usuario=" + quoteValue(text(var("USUARIOXML"))) +
                      "&stamp=" + quoteValue(requestStamp()) + "&version=" + quoteValue(getVersion()) +
                      "&py3=" + quoteValue(getPY3());
    if (!elplugin.is_none()) url += "&plugin=" + quoteValue(text(elplugin));
    if (!lacarpeta.is_none()) url += "&carpeta=" + quoteValue(text(lacarpeta));
    if (!voto.is_none()) url += "&like=" + quoteValue(str(voto));
    if (!descarga.is_none()) url += "&descarga=" + quoteValue(str(descarga));
    return request(url);
  } catch (py::error_already_set&) {
    return py::none();  // the address cannot be made: no reply
  } catch (py::type_error&) {
    return py::none();  // an entry, a folder or a setting that is no text: no reply
  }
}

py::object formatWithCommas(py::object value, py::object sepmil, py::object sepdec, py::object ndecimales,
                            py::object cmoneda) {
  try {
    // The format takes nothing after its type letter and a plain count of decimals.
    if (py::len(py::str(cmoneda)) != 0) return py::str("");
    auto decimals = kvz::parseDecimalsCount(str(ndecimales));
    if (!decimals) return py::str("");
    if (value.is_none() || py::len(py::str(value)) == 0) return py::str("");
    std::optional<double> number;
    if (py::isinstance<py::str>(value))
      number = kvz::parseDecimal(value.cast<std::string>());
    else if (pyapi::isNumber(value) && !py::isinstance<py::bytes>(value))
      number = py::float_(value).cast<double>();
    if (!number) return py::str("");
    return py::str(kvz::formatWithCommas(*number, text(sepmil), text(sepdec), *decimals));
  } catch (py::error_already_set&) {
    return py::str("");  // a value Python cannot turn into a number: no text
  } catch (py::type_error&) {
    return py::str("");  // separators that are no text
  }
}

std::string humanizer(py::object size, py::object mostrarbytes) {
  if (!pyapi::isNumber(size) || py::isinstance<py::str>(size))
    throw py::type_error("Humanizer needs a number");
  double value = py::float_(size);
  return kvz::humanizer(value, str(size), py::bool_(mostrarbytes));
}

std::string devLikes(py::object numero, py::object sepa) {
  std::string separator = text(sepa);
  py::object count = py::int_(0);
  try {
    count = py::int_(numero);
  } catch (py::error_already_set&) {
    // int() refuses it (a missing likes field gives ""): no whole number labels as none
  }
  return likesLabel(wholeField(count), separator);  // as does one too large to hold
}

py::object formateafecha(py::object lafecha, py::object sepa, py::object corta, py::object hora) {
  if (lafecha.is_none()) return py::none();
  try {
    if (py::isinstance<py::str>(lafecha) || !py::isinstance<py::sequence>(lafecha)) return py::none();
    auto date = brokenDownTime(lafecha);
    auto now = brokenDownTime(var("time").attr("localtime")());
    if (!date || !now) return py::none();
    auto label = kvz::formateafecha(*date, *now, text(sepa), py::bool_(corta), py::bool_(hora), translated);
    return label ? py::object(py::str(*label)) : py::none();
  } catch (py::error_already_set&) {
    return py::none();  // a time whose items are no numbers: no label
  } catch (py::type_error&) {
    return py::none();  // a separator that is no text
  }
}

std::string quitaextension(py::object deque) { return kvz::quitaextension(text(deque)); }

}  // namespace

std::optional<std::tm> brokenDownTime(py::handle t) {
  // Its items are read from a tuple (a struct_time is one): reading one runs its own code (int()),
  // which could change a list it was read from while its other items are still to be read.
  py::tuple items = py::isinstance<py::tuple>(t) ? py::reinterpret_borrow<py::tuple>(t)
                                                 : py::tuple(py::reinterpret_borrow<py::object>(t));
  if (items.size() < 9) return std::nullopt;
  auto item = [&](size_t i) { return py::int_(items[i]).cast<long>(); };
  std::tm out{};
  out.tm_year = static_cast<int>(item(0) - 1900);
  long mon = item(1), mday = item(2), yday = item(7);
  out.tm_mon = static_cast<int>((mon == 0 ? 1 : mon) - 1);
  out.tm_mday = static_cast<int>(mday == 0 ? 1 : mday);
  out.tm_hour = static_cast<int>(item(3));
  out.tm_min = static_cast<int>(item(4));
  out.tm_sec = static_cast<int>(item(5));
  out.tm_wday = static_cast<int>(((item(6) + 1) % 7 + 7) % 7);
  out.tm_yday = static_cast<int>((yday == 0 ? 1 : yday) - 1);
  out.tm_isdst = static_cast<int>(item(8));
  return out;
}

py::object shortDateLabel(const std::tm& date, py::handle localtime) {
  try {
    auto now = brokenDownTime(py::reinterpret_borrow<py::object>(localtime)());
    if (!now) return py::none();
    auto label = kvz::formateafecha(date, *now, "/", true, false, translated);
    return label ? py::object(py::str(*label)) : py::none();
  } catch (py::error_already_set&) {
    return py::none();  // a clock whose items are no numbers: no label, as formateafecha gives
  }
}

std::string likesLabel(long long count, std::string_view sepa) {
  if (count > 20) {
    auto format = g_formatWithCommas.find(module());
    if (!format.isOwn) return std::string(sepa) + text(format.object(count));
  }
  return kvz::devLikes(static_cast<long double>(count), sepa);
}

long long nowSeconds() { return py::int_(var("time").attr("time")()).cast<long long>(); }

std::string requestStamp() {
  py::object time = var("time");
  double seconds = py::float_(time.attr("mktime")(time.attr("localtime")()));
  return std::to_string(static_cast<long long>(seconds));
}

void defineFrame(py::module_& m) {
  using py::arg;
  m.def("getVersion", &getVersion);
  defineSkinList(m);
  m.def("func_updates", &funcUpdates, arg("sihay"));
  translation::define(m, "descargasKVZ");
  // Every text translated from here on goes through the module's own `_`.
  binding::bind(m, "enigma", {"eConsoleAppContainer"});  // for the browser's console

  m.def("_commafy", [](py::object s) { return kvz::commafy(str(s)); }, arg("s"));
  m.def("FormatWithCommas", &formatWithCommas, arg("value"), arg("sepmil") = ".", arg("sepdec") = ",",
        arg("ndecimales") = 0, arg("cmoneda") = "");
  g_formatWithCommas.keepOwn(m);
  m.def("getPY3", &getPY3);
  m.def("execurlext", &execurlext, arg("nscript"), arg("parametros"));
  m.def("execurl", &execurl, arg("elplugin") = py::none(), arg("lacarpeta") = py::none(),
        arg("voto") = py::none(), arg("descarga") = py::none());
  m.def("devLikes", &devLikes, arg("numero"), arg("sepa") = " | ");
  m.def("nunmes", [](py::object cmes) {
    return kvz::nunmes(py::str(cmes).attr("lower")().cast<std::string>());
  }, arg("cmes"));
  m.def("devStrTm", [](py::object cadena, py::object inicio, py::object fin) -> std::string {
    try {
      if (!py::isinstance<py::str>(cadena) || !py::isinstance<py::str>(inicio)) return "";
      std::string end = py::isinstance<py::str>(fin) ? fin.cast<std::string>() : std::string();
      return kvz::devStrTm(cadena.cast<std::string>(), inicio.cast<std::string>(), end);
    } catch (std::exception&) {
      return "";  // a text with no UTF-8 form (a lone surrogate) has nothing to cut
    }
  }, arg("cadena"), arg("inicio"), arg("fin"));
  m.def("quitaextension", &quitaextension, arg("deque"));
  definePiconSearch(m);
  m.def("wlog", [](py::object) {}, arg("texto"));
  definePipelineRunner(m);
  m.attr("globalsession") = py::none();

  m.def("Humanizer", &humanizer, arg("size"), arg("mostrarbytes") = false);
  defineStatistics(m);
  m.def("formateafecha", &formateafecha, arg("lafecha") = py::none(), arg("sepa") = "/",
        arg("corta") = true, arg("hora") = false);
  defineUpdatesAndModel(m);
  m.def("devDato", [](py::object cadena, py::object cual, py::object cual2) -> std::string {
    if (!py::isinstance<py::str>(cadena)) return "";
    std::string end = cual2.is_none() ? std::string() : text(cual2);
    return kvz::devDato(cadena.cast<std::string>(), text(cual), end);
  }, arg("cadena"), arg("cual"), arg("cual2") = py::none());
  defineCatalogue(m);
  m.attr("carpetaimg") = "/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/img/";
  m.def("formateatextoEx", [](py::object extexto) { return translated(quitaextension(extexto)); }, arg("extexto"));
}

}  // namespace kvzpy
