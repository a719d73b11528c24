#include "install.hpp"

#include "server.hpp"
#include "text.hpp"

namespace kvz {

bool nombreSeguro(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::string laextension(std::string_view name) {
  auto dot = name.rfind('.');
  return "." + std::string(dot == std::string_view::npos ? name : name.substr(dot + 1));
}

bool esArchivo(std::string_view name) {
  bool tar = name.size() >= 4 && name.substr(name.size() - 4) == ".tar";
  return tar || laextension(name).substr(0, 3) == ".kv";
}

std::string conBarra(std::string_view folder) {
  std::string f(folder);
  if (f.empty() || f.back() != '/') f += '/';
  return f;
}

std::string carpetaDestino(std::string_view catego, std::string_view picon) {
  if (catego == "15") return conBarra(picon);
  if (catego == "6") return kMenuImages;
  if (catego == "9") return kSpinnerFolder;
  return "/";
}

namespace {
std::string instalador(std::string_view name, std::string_view local, std::string_view destino) {
  if (!esArchivo(name)) return "opkg install --force-overwrite " + shellQuote(local);
  std::string flags = laextension(name).substr(0, 4) == ".kvz" ? "-xvzf " : "-xvf ";
  return "tar " + flags + shellQuote(local) + " -C " + shellQuote(destino);
}
}  // namespace

Orden ordenes(std::string_view baseUrl, std::string_view name, std::string_view catego, std::string_view picon) {
  Orden o;
  o.local = "/tmp/" + std::string(name);
  o.destino = carpetaDestino(catego, picon);
  o.rutapost = o.destino + kPostScript;
  // The address percent-encoded and the local path given: the file the steps check, unpack and
  // delete is the one wget wrote.
  std::string remoto = std::string(baseUrl) + "descargas/" + quoteValue(name);
  o.descarga = "wget -T 10 -O " + shellQuote(o.local) + " " + shellQuote(remoto);
  o.instalar = instalador(name, o.local, o.destino);
  o.borrar = "rm -f " + shellQuote(o.local);
  o.lineaLog = instalador(name, "/tmp/" + quitaextension(name), o.destino) + "\n";
  return o;
}

std::string indenta(std::string_view chunk) { return replaceAll(chunk, "\n", "\n   "); }

std::string enmascara(std::string_view chunk) { return replaceAll(chunk, kPostScript, std::string(22, '-')); }

namespace {
struct Paso {
  const char* from;
  const char* to;
};
template <size_t N>
std::string gira(std::string_view view, std::string_view mark, const Paso (&pasos)[N]) {
  for (const auto& p : pasos) {
    std::string from = std::string(mark) + p.from;
    if (view.find(from) != std::string_view::npos) return replaceAll(view, from, std::string(mark) + p.to);
  }
  return std::string(view);
}
}  // namespace

std::string giraProgreso(std::string_view view, std::string_view P) {
  static const Paso pasos[] = {{">>>", ">"}, {">>", ">>>"}, {">", ">>"}};
  return gira(view, P, pasos);
}

std::string giraEspera(std::string_view view, std::string_view W) {
  static const Paso pasos[] = {{"...\n", "\n"}, {"..\n", "...\n"}, {".\n", "..\n"}, {"\n", ".\n"}};
  return gira(view, W, pasos);
}

std::string cierraMarcas(std::string_view view, std::string_view P, std::string_view done, std::string_view W) {
  std::string p(P), out(view);
  for (const char* form : {">>>", ">>", ">"}) out = replaceAll(out, p + form, p + std::string(done));
  for (const char* form : {"...\n", "..\n", ".\n", "\n"}) out = replaceAll(out, std::string(W) + form, kSkipMark);
  return out;
}

std::string ultimos(std::string_view utf8, std::size_t limit) {
  std::size_t count = 0, i = utf8.size();
  while (i > 0 && count < limit) {
    --i;
    while (i > 0 && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) --i;
    ++count;
  }
  return std::string(utf8.substr(i));
}

Resultado resultado(std::string_view view, bool recargado, const Translate& tr) {
  std::string suffix = recargado ? "" : "!!";
  std::string nota = "\n" + tr("Installation log created in") + ": " + kInstallLog;
  Resultado r;
  if (view.find(tr("Process finished with some ERRORS")) != std::string_view::npos) {
    std::string texto = tr("Process finished") + suffix + "\n" + tr("WARNING: Some ERRORS are detected.");
    r.ayuda = texto + nota;
    r.caja = texto + " " + tr("Check the installation log for more information.") + nota;
    r.timeout = 40;
  } else {
    std::string texto = tr("Installation Completed") + "\n" + tr("Plugins and Extensions list has been reloaded, but") +
                        " " + tr("you may need restart GUI!") + suffix;
    r.ayuda = r.caja = texto;
    r.timeout = 10;
  }
  return r;
}

std::string decodeUtf8(std::string& pending, std::string_view chunk, bool final) {
  static const std::string kBad = "\xEF\xBF\xBD";
  std::string in = pending + std::string(chunk), out;
  pending.clear();
  std::size_t i = 0, n = in.size();
  while (i < n) {
    auto b = static_cast<unsigned char>(in[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    if (b >= 0xC2 && b <= 0xDF) len = 2;
    else if (b == 0xE0) len = 3, lo = 0xA0;
    else if (b == 0xED) len = 3, hi = 0x9F;
    else if (b >= 0xE1 && b <= 0xEF) len = 3;
    else if (b == 0xF0) len = 4, lo = 0x90;
    else if (b == 0xF4) len = 4, hi = 0x8F;
    else if (b >= 0xF1 && b <= 0xF3) len = 4;
    else {
      out += kBad;
      ++i;
      continue;
    }
    std::size_t k = 1;
    for (; k < len && i + k < n; ++k) {
      auto c = static_cast<unsigned char>(in[i + k]);
      if (k == 1 ? (c < lo || c > hi) : (c < 0x80 || c > 0xBF)) break;
    }
    if (k == len) {
      out.append(in, i, len);
      i += len;
    } else if (i + k == n && !final) {
      pending = in.substr(i);  // the rest of this character comes with the next chunk
      break;
    } else {
      out += kBad;
      i += k;
    }
  }
  return out;
}

}  // namespace kvz
