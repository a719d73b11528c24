// Entry installation in plain C++: the file-name check, the command lines (every outside name
// quoted for the shell), the texts and marks of the log view, and the console-output decoder.
#pragma once
#include <string>
#include <string_view>

#include "format.hpp"

namespace kvz {

inline constexpr const char* kInstallLog = "/tmp/dwn_install_veltro.log";
inline constexpr const char* kPostScript = "tmp/post_install_veltro.sh";
inline constexpr const char* kPiconStaging = "/tmp/picon/";
inline constexpr const char* kMenuImages = "/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/image/";
inline constexpr const char* kSpinnerFolder = "/usr/share/enigma2/skin_default/spinner/";
inline constexpr const char* kInstalledList =
    "/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/updated.txt";
inline constexpr std::size_t kViewLimit = 5500;  // characters of the log view
inline constexpr std::size_t kTailLimit = 400;   // characters of held-back output kept at the end
inline constexpr long long kDownloadTimeout = 1200, kInstallTimeout = 480;  // seconds

// A server file name that can only name a file directly in /tmp/: not "", "." or "..", and
// without "/" or NUL.
bool nombreSeguro(std::string_view name);

// "." and the text after the last "." of the name (the whole name when it has none).
std::string laextension(std::string_view name);

// Archives are unpacked with tar, everything else goes to the package manager.
bool esArchivo(std::string_view name);

// The folder with a trailing "/", so that a file name can be appended.
std::string conBarra(std::string_view folder);

// Unpack target folder of a category ("15" picons go to the chosen picon folder).
std::string carpetaDestino(std::string_view catego, std::string_view picon);

// Everything one entry's installation runs, worked out from the row and the picon choice.
struct Orden {
  std::string local;      // the downloaded file, /tmp/ + name
  std::string destino;    // unpack target folder
  std::string rutapost;   // post-install script path
  std::string descarga;   // comando1: wget
  std::string instalar;   // comando2: tar or opkg
  std::string borrar;     // comando3: removal of the download, for the pipeline runner
  std::string lineaLog;   // first line of the installation log (name shown without extension)
};
Orden ordenes(std::string_view baseUrl, std::string_view name, std::string_view catego, std::string_view picon);

// Whether a command started at `t1` has run past `maxtiempo` seconds at `now`.
inline bool vencido(long long t1, long long maxtiempo, long long now) { return t1 + maxtiempo < now; }

// Console output: every "\n" followed by three blanks.
std::string indenta(std::string_view chunk);
// The post-install script path hidden behind 22 dashes.
std::string enmascara(std::string_view chunk);

// The progress mark P + ">>>" / ">" / ">>" moved one stage; the first form found is replaced
// everywhere, no later form is tried.
std::string giraProgreso(std::string_view view, std::string_view P);
// The wait mark W + "...\n" / "\n" / ".\n" / "..\n" moved one stage, likewise.
std::string giraEspera(std::string_view view, std::string_view W);
// The final form of the view: every progress mark made P + done, every wait mark the skip mark.
std::string cierraMarcas(std::string_view view, std::string_view P, std::string_view done, std::string_view W);
inline constexpr const char* kSkipMark = "...\n   ...\n   ...";

// The last `limit` characters (code points) of a UTF-8 text.
std::string ultimos(std::string_view utf8, std::size_t limit);

// Result of a finished installation, chosen by the view text.
struct Resultado {
  std::string ayuda;   // help line
  std::string caja;    // message box text
  int timeout = 10;    // seconds
};
Resultado resultado(std::string_view view, bool recargado, const Translate& tr);

// Console output decoded as UTF-8 chunk by chunk: a character split between chunks waits in
// `pending` for the rest, bytes that cannot be UTF-8 become U+FFFD (one per maximal bad part).
// With `final` nothing is kept back.
std::string decodeUtf8(std::string& pending, std::string_view chunk, bool final = false);

}  // namespace kvz
