#include "details.hpp"

#include <algorithm>

#include "server.hpp"
#include "text.hpp"
#include "utf8.hpp"

namespace kvz {

std::string consultaDetalles(std::string_view usuario, std::string_view id) {
  return Query().add("usuario", usuario).add("plugin", id).str();
}

std::optional<std::string> pideDetalles(const std::function<std::optional<std::string>()>& intento) {
  std::optional<std::string> ultimo;
  for (int i = 0; i < 3; ++i) {
    try {
      ultimo = intento();
    } catch (...) {
      return std::nullopt;
    }
    if (ultimo && utf8::count(*ultimo) > 2) return ultimo;
  }
  return ultimo;
}

std::string imagenDeRespuesta(std::string_view valor) {
  std::string name = replaceAll(valor, ",", "");
  return isSafeName(name) ? name : std::string();
}

std::string rutaPrevia(std::string_view name) { return "/tmp/" + std::string(name); }

std::string ordenPrevia(std::string_view urlxml, std::string_view name) {
  std::string url = std::string(urlxml) + "capturas/" + quoteValue(name);
  std::string ruta = shellQuote(rutaPrevia(name));
  return "wget -O " + ruta + " " + shellQuote(url) + " && chmod 755 " + ruta;
}

std::string ordenBorraPrevia(std::string_view ruta) { return "rm -f " + shellQuote(ruta); }

long long anchoLikes(long long likes) { return likes > 0 ? std::min(likes, 300LL) : 0; }

std::string textoDetalles(const FilaDetalles& fila, const std::optional<Detalles>& respuesta,
                          const Translate& tr) {
  auto linea = [&](const char* label, const std::string& value) { return tr(label) + ": " + value + "\n"; };
  const std::string regla = std::string(91, '-') + "\n";
  std::string t;
  if (respuesta) t += linea("Category", respuesta->categoria);
  t += linea("Size of file", fila.tamano);
  t += linea("Upload Date", fila.fecha);
  t += linea("Number of Downloads", fila.descargas);
  t += linea("File name", fila.archivo);
  if (respuesta) {
    if (!respuesta->version.empty()) t += linea("Version", respuesta->version);
    t += linea("Languages", tr(respuesta->idioma));
    t += tr("Compatibility") + " veltro: " + tr(respuesta->versionvel) + "\n";
    t += linea("Models", respuesta->modelos);
    t += regla + respuesta->descripcion;
  } else {
    t += regla + tr("URL Request error. Check internet conection.") + "\n" +
         tr("It is also possible that the download server is down, or that we are performing maintenance tasks.");
  }
  return t;
}

}  // namespace kvz
