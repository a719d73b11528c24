// Binding layer of the downloads module: what the C++ side needs to talk to the module's
// own Python attributes, which outside callers and tests may read and replace.
#pragma once
#include <pybind11/pybind11.h>

#include <ctime>
#include <string>

namespace kvzpy {
namespace py = pybind11;

void setModule(py::module_ m);
py::module_ module();

// A module attribute, looked up at each call so that a caller's change takes effect.
py::object var(const char* name);

// The module's translation `_` applied to a text.
std::string tr(const std::string& text);
// Defines `_` (set-up step 6).
void defineTranslation(py::module_& m);

// UTF-8 text of a Python str; throws py::type_error for anything else.
std::string text(py::handle value);
// Python's str() of any value, as UTF-8.
std::string str(py::handle value);

// The host's file test (the module's `fileExists`, so that a caller's replacement counts).
bool fileExists(const std::string& path);

// formateafecha's short label of a date already parsed (None when it has none), with the clock
// `localtime` read now.
py::object shortDateLabel(const std::tm& date, py::handle localtime);

// The request stamp the server takes: the local time now, in whole seconds since the epoch.
std::string requestStamp();
// The module's time.time() now, in whole seconds.
long long nowSeconds();

// The update check setting, read now: "0" off, "1" with the notification window, "2" icon only.
std::string morvaupdates();

// A shell command line run to its end, with the interpreter free meanwhile (wget may be talking
// to a server of this very process); its exit status.
int runShell(const std::string& line);

// A likes, downloads or size field read as a whole number (an int, or the text of one) that fits
// in 64 bits. Anything else counts as 0, a number too large to hold included.
long long wholeField(py::handle value);
// A downloads field as the details screen gives it to FormatWithCommas: the field as the row
// holds it (a replaced function gets the text), but 0 for a whole number too large to hold.
py::object countField(py::handle value);
// A likes or downloads field as the help line gives it to devLikes and FormatWithCommas: the
// field as the row holds it when wholeField reads a number there, else 0.
py::object numberField(py::handle value);
// A size as Humanizer takes it: a float, or an int that fits in 64 bits; anything else is 0.
py::object sizeField(py::handle value);

// A page's rows and list entries hold no cycles, yet while thousands of them are made the
// cyclic collector would walk the whole heap again and again: it waits while one of these lives,
// and runs as usual afterwards (unless it was off already).
class CollectorPause {
 public:
  CollectorPause() : wasOn_(PyGC_Disable()) {}
  ~CollectorPause() {
    if (wasOn_) PyGC_Enable();
  }
  CollectorPause(const CollectorPause&) = delete;
  CollectorPause& operator=(const CollectorPause&) = delete;

 private:
  int wasOn_;
};

// Adds a C++ function as a method of a Python class made by the module.
template <typename F, typename... Extra>
void defMethod(py::object cls, const char* name, F&& f, const Extra&... extra) {
  py::cpp_function cf(std::forward<F>(f), py::name(name), py::is_method(cls),
                      py::sibling(py::getattr(cls, name, py::none())), extra...);
  py::setattr(cls, name, cf);
}

// A Python class of the module deriving from `bases`, with the attributes in `ns`.
py::object defineClass(const char* name, py::tuple bases, py::dict ns = py::dict());

// A screen class deriving from `bases`, with its skin chosen by the makers' esHD() now, at
// definition, and the title (escaped for XML) put in place of the skin's "%s".
py::object defineScreenClass(const char* name, py::tuple bases, const char* skinHD,
                             const char* skinSD, const std::string* title);

// Steps of the module set-up, in the order the module runs them.
void defineFrame(py::module_& m);    // module functions of the frame and server client
// Server client, called from defineFrame at the set-up steps where each belongs.
void defineSkinList(py::module_& m);         // descargaArchivo
void definePiconSearch(py::module_& m);      // findPicon
void definePipelineRunner(py::module_& m);   // cargaosinfo
void defineStatistics(py::module_& m);       // devvalores, devvotosarchivos, votaftp, anadedescarga
void defineUpdatesAndModel(py::module_& m);  // devupdates, devcodmodelo
void defineCatalogue(py::module_& m);        // devUrlContenido
void defineUpdateStamp(py::module_& m);  // hayUpdates, guardatxt
// The catalogue browser.
void defineBrowserList(py::module_& m);    // IniciaSelListArchivo, IniciaSelListEntryArchivo
void defineBrowserScreen(py::module_& m);  // the descargasKVZ screen class
void defineBrowserKeys(py::object cls);    // its keys, OK dispatch, menu, votes, news and details
void defineInstall(py::object cls);        // its entry installation and log view
void handOverConsoleOnClose(py::handle self);  // its console leaves it as it closes
void defineBrowserMain(py::module_& m);    // main
// The background update check, the notification bar and the update dialog.
void defineUpdateBarSummary(py::module_& m);  // chkUpdatesTiraSummary
void defineUpdateScreens(py::module_& m);     // chkUpdatesTira, chkUpdates
void defineBackgroundEntries(py::module_& m); // autostart, netStart
void defineBackgroundCheck(py::module_& m);   // revisasiupdates, mostrarNotificacion, abreinfochk, retardaabrir
// The entry details and news screens.
void defineDetailsScreen(py::module_& m);    // InfoArchivo
void defineNewsScreen(py::module_& m);       // InfoArchivo2
void definePreviewPicture(py::module_& m);   // ImagenDescargaItem, ImagenDescarga

// Whether the entry `id` is among the voted ids of the voted-ids text `votados` (whole ids only).
// Every voted test of the module uses this, or the list build the same test of kvz::isVoted.
bool votado(py::handle votados, py::handle id);
// The same for an id already read as text.
bool votado(py::handle votados, const std::string& id);
}  // namespace kvzpy
