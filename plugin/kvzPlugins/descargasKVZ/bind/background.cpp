// The background side of the downloads manager: the session entries, the timed update check
// and its two module timers, the sliding notification bar with its front-display summary, and
// the "New updates!" dialog.
#include "background.hpp"

#include <optional>

#include "../core/slides.hpp"
#include "screens.hpp"
#include "skins_updates.hpp"

namespace kvzpy {

// Builds a new timer on every call and rebinds the module attribute to it, so a timer stored
// earlier under the same name loses the module's reference. The callback is looked up by name when
// the timer is armed, so that name must already be bound by then.
void armModuleTimer(const char* timerName, py::object seconds, const char* callback) {
  py::object timer = var("eTimer")();
  // Without this reference the timer would belong only to the local variable and be released on
  // return, before it could fire.
  module().attr(timerName) = timer;
  timer.attr("callback").attr("append")(var(callback));
  timer.attr("startLongTimer")(seconds);
}
void armModuleTimer(const char* timerName, long seconds, const char* callback) {
  armModuleTimer(timerName, py::int_(seconds), callback);
}

namespace {

using py::arg;

// The same id serves to drop the queued bar and to add the new one, so both calls must keep using
// it.
constexpr const char* kNotificationId = "kvzchkUpdates";
constexpr const char* kInfoFile = "/usr/bin/Veltro.info";

void wlog(const std::string& texto) { var("wlog")(texto); }

std::string errorText(const py::error_already_set& e) { return str(e.value()); }


// Local time in the form of the server's stamp, for example "05-03-2024 18:30:00"; it stands in
// when a reply brings text but no stamp.
std::string nowStamp() {
  py::object time = var("time");
  return time.attr("strftime")("%d-%m-%Y %H:%M:%S", time.attr("localtime")()).cast<std::string>();
}

// ---- session entries and the check ----

void autostart(py::object reason, py::kwargs kwargs) {
  wlog("iniciado log (autostart)");
  // Goes on only for reason 0 and with a session among the keyword arguments; other calls just
  // leave the log line.
  if (!reason.equal(py::int_(0)) || !kwargs.contains("session")) return;
  py::object session = kwargs["session"];
  module().attr("session") = session;
  session.attr("screen")[py::str("velUpdates")] = var("velUpdates")(session);
}

void netStart(py::object reason, py::kwargs kwargs) {
  if (reason.equal(py::int_(0)) && morvaupdates() != "0" && kwargs.contains("session")) var("revisasiupdates")();
}

// One round of the check. The setting "0" ends it with no timer armed, so the cycle stops there. A
// missing info file retries in 4 hours, and no news (a reply without text included) in 12. With
// news, TimerMirar is not armed here: under setting "1" the bar is scheduled, and the way it
// closes decides what comes next.
void revisasiupdates() {
  if (morvaupdates() == "0") return;
  if (!fileExists(kInfoFile)) {
    armModuleTimer("TimerMirar", 14400, "revisasiupdates");
    wlog("Autostart. No existe veltro.info, Proximo chequeo en 4 horas (14400 secs.)");
    return;
  }
  py::object reply = var("devupdates")(py::arg("simple") = true, py::arg("titulos") = true);
  py::object texto = reply[py::int_(0)], stamp = reply[py::int_(1)];
  // Cleared before the reply is looked at, so a round without text leaves None, which dialogExit
  // takes as nothing to store.
  module().attr("actualizarTXT") = py::none();
  bool news = false;
  if (!texto.is_none()) {
    // On the first run hayUpdates stores the stamp and tells the listeners; one that raises
    // must not cost the session its schedule, so the check goes on as one without news.
    try {
      news = isTrue(var("hayUpdates")(stamp));
    } catch (py::error_already_set& e) {
      wlog("Autostart. Error al comprobar cambios: " + errorText(e));
    }
    // Runs even when hayUpdates raised, because the error was caught above: the text did arrive,
    // so a stamp is kept either way.
    module().attr("actualizarTXT") = stamp.is_none() ? py::object(py::str(nowStamp())) : stamp;
  }
  if (news) {
    // The first request only served to find out whether there is news; this one fetches the text
    // to show. If it brings none, textoch keeps its earlier value, which the bar and the dialog
    // read when they are built.
    py::object second = var("devupdates")(py::arg("simple") = true, py::arg("titulos") = false);
    if (!second[py::int_(0)].is_none()) module().attr("textoch") = second[py::int_(0)];
    wlog("Autostart. Nuevos cambios encontrados.");
    // 180 seconds: the bar is tried three minutes after the check.
    if (morvaupdates() == "1") var("retardaabrir")(180);
    var("func_updates")(true);
  } else {
    armModuleTimer("TimerMirar", 43200, "revisasiupdates");
    wlog("Autostart. Sin cambios. Proximo chequeo en 12 horas (43200 secs.)");
    var("func_updates")(false);
  }
}

// Schedules abreinfochk. The delay stays a Python object so that the true division gives fractions
// of an hour in the log: 180 seconds read as 0.05, 7200 as 2.0.
void retardaabrir(py::object tiempo) {
  armModuleTimer("TimerGoUpdates", tiempo, "abreinfochk");
  py::object hours = tiempo.attr("__truediv__")(3600);
  wlog("retardando mostrar notificacion " + str(hours) + " hora(s) (" +
       str(tiempo) + " secs.)");
}

void mostrarNotificacion() {
  // Read again here because the setting may have changed while the timer was running. This return
  // raises nothing, so abreinfochk does not postpone the bar.
  if (morvaupdates() != "1") return;
  py::module_ notifications = py::module_::import("Tools.Notifications");
  try {
    notifications.attr("RemovePopup")(kNotificationId);
  } catch (py::error_already_set&) {
    // a queue that cannot drop the old bar still takes the new one
  }
  notifications.attr("AddNotificationWithID")(kNotificationId, var("chkUpdatesTira"));
}

// Timer callback that turns a Python error while queuing the bar into another try an hour later,
// so one failure does not lose the notice.
void abreinfochk() {
  try {
    var("mostrarNotificacion")();
  } catch (py::error_already_set& e) {
    wlog("kvzdwnd no mostrado (ERROR). " + errorText(e));
    var("retardaabrir")(3600);
    wlog("Posponiendo notificacion 1 hora (3600 secs.)");
  }
}

// ---- the notification bar ----

void stopTimers(py::object self, std::initializer_list<const char*> names) {
  for (const char* n : names) self.attr(n).attr("stop")();
}

void setItem(py::object self, const char* name, py::object value) { self[py::str(name)] = value; }

// The Python constructor of the bar. The base constructor comes first, since the items are stored
// in the screen it sets up. No timer is started here: inicia does that once the layout is finished
// and the widgets can be changed.
void barInit(py::object self, py::object session) {
  var("Screen").attr("__init__")(self, session);
  py::list lista;
  self.attr("lista") = lista;
  setItem(self, "UpdatesTXT", var("StaticText")(""));
  setItem(self, "ico_descarga", var("Pixmap")());
  setItem(self, "ico_kvz", var("Pixmap")());
  setItem(self, "content", var("Label")(""));
  setItem(self, "rinfo", var("Label")(tr("Downloads")));
  py::dict keys;
  // Right and up step forward, left and down step back.
  keys["left"] = self.attr("klef");
  keys["right"] = self.attr("krig");
  keys["up"] = self.attr("krig");
  keys["down"] = self.attr("klef");
  keys["menu"] = self.attr("cerrar");
  keys["ok"] = self.attr("showCurrentEntry");
  keys["cancel"] = self.attr("cerrarfin");
  py::list contexts;
  for (const char* c : {"DirectionActions", "MenuActions", "OkCancelActions"}) contexts.append(c);
  setItem(self, "actions", var("ActionMap")(contexts, keys, -2));
  self.attr("setTitle")("New veltro updates found!!");
  std::string header = tr("New veltro updates found!!") + " / " + tr("Press [OK] to go download manager");
  std::string updates = str(var("textoch"));
  // The header is slide 0, so the list is never empty, which the wrap-around in step relies on.
  // Appending to lista also fills self.lista, as both are the same Python list.
  for (const std::string& slide : kvz::buildSlides(updates, header)) lista.append(slide);
  // However the bar closes (a key, its own timer, the host's RemovePopup), it never rolls on.
  self.attr("timerRoll") = screenTimer(self, "timerfeeds");
  self.attr("timerClose") = screenTimer(self, "cerrartimer");
  self.attr("timerBlink") = screenTimer(self, "blinkea");
  self.attr("afeed") = 0;
  self.attr("contavuelta") = 0;
  self.attr("cerrada") = false;
  self.attr("onLayoutFinish").attr("append")(self.attr("inicia"));
}

// The slide at `i` as text; nothing when it cannot be read as one.
std::optional<std::string> slideText(py::handle lista, long long i) {
  try {
    py::object slide = lista[py::int_(i)];
    if (py::isinstance<py::str>(slide)) return slide.cast<std::string>();
  } catch (std::exception&) {
    // an index the list refuses, or a text without a UTF-8 form: no slide
  }
  return std::nullopt;
}

long long intAttr(py::object self, const char* name) { return self.attr(name).cast<long long>(); }

// Shows the slide at afeed and, unless fin is true, arms timerRoll for the next one with a time
// that depends on the slide. A slide that cannot be read closes the bar.
void verfeeds(py::object self, py::object fin) {
  long long afeed = intAttr(self, "afeed");
  std::string shown;
  if (afeed < static_cast<long long>(py::len(self.attr("lista")))) {
    std::optional<std::string> slide = slideText(self.attr("lista"), afeed);
    if (!slide) {
      self.attr("cerrar")();
      return;
    }
    shown = *slide;
    kvz::SlideView view = kvz::viewSlide(shown);
    // Only a slide with a group prefix changes the heading, so the entries after it stay under the
    // same group until another group or the header comes.
    if (view.group) setText(self, "rinfo", *view.group);
    shown = view.text;
    if (afeed == 0) setText(self, "rinfo", tr("Downloads"));
    setText(self, "content", shown);
    widget(self, "UpdatesTXT").attr("text") = shown;
  }
  if (!isTrue(fin)) self.attr("timerRoll").attr("startLongTimer")(kvz::slideSeconds(afeed == 0, shown));
}

// Moves on by one slide and counts the laps. With 4 slides, index 3 becomes 4, wraps to 0 and
// counts a lap; at the second lap timerClose is armed for 3 seconds, and cerrartimer then ends the
// bar while the header is showing.
void timerfeeds(py::object self) {
  long long afeed = intAttr(self, "afeed") + 1;
  if (afeed >= static_cast<long long>(py::len(self.attr("lista")))) {
    afeed = 0;
    long long vueltas = intAttr(self, "contavuelta") + 1;
    self.attr("contavuelta") = vueltas;
    if (vueltas >= 2) self.attr("timerClose").attr("startLongTimer")(3);
  }
  self.attr("afeed") = afeed;
  self.attr("verfeeds")();
}

void finblink(py::object self) {
  self.attr("timerBlink").attr("stop")();
  hide(self, {"ico_descarga"});
  show(self, {"ico_kvz"});
}

// A key press stops the pending close as well as the roll; verfeeds restarts only the roll. The
// lap count is left alone, so once two laps are done the next wrap made by the timer arms the
// close again. With 4 slides, forward from 3 gives 0 and back from 0 gives 3.
void step(py::object self, int by) {
  stopTimers(self, {"timerRoll", "timerClose"});
  self.attr("finblink")();
  long long n = static_cast<long long>(py::len(self.attr("lista")));
  long long afeed = intAttr(self, "afeed") + by;
  if (afeed >= n) afeed = 0;
  if (afeed < 0) afeed = n - 1;
  self.attr("afeed") = afeed;
  self.attr("verfeeds")();
}

// First display after the layout: the download icon shows until finblink swaps it for the other,
// and verfeeds starts the rolling.
void inicia(py::object self) {
  show(self, {"ico_descarga"});
  hide(self, {"ico_kvz"});
  self.attr("blinkea")();
  self.attr("verfeeds")();
}

// The bar closes once: a later request (the question's answer after an OK, say) does nothing.
void closeOnce(py::object self) {
  // The default covers a bar whose constructor did not get as far as setting the flag.
  if (isTrue(py::getattr(self, "cerrada", py::bool_(false)))) return;
  // Set before close is called, so that a request arriving during the closing already finds it.
  self.attr("cerrada") = true;
  self.attr("close")();
}

void cerrar(py::object self) {
  stopTimers(self, {"timerBlink", "timerRoll", "timerClose"});
  closeOnce(self);
}

// The bar stays open under the downloads screen with its timers stopped, and cbnada closes it when
// that screen returns.
void showCurrentEntry(py::object self) {
  stopTimers(self, {"timerClose", "timerRoll"});
  wlog("Mostrando descargas.");
  self.attr("finblink")();
  self.attr("session").attr("openWithCallback")(self.attr("cbnada"), var("descargasKVZ"));
}

void cerrarfin(py::object self) {
  self.attr("timerClose").attr("stop")();
  // Only setting "1" asks about a reminder; otherwise the bar closes at once.
  if (morvaupdates() != "1") {
    self.attr("cerrar")();
    return;
  }
  py::object box = var("MessageBox");
  py::object question = self.attr("session").attr("openWithCallback")(
      self.attr("cbcerrar"), box,
      tr("Want to remember this notice later?\nIf you choose No notification will be deleted."),
      py::arg("type") = box.attr("TYPE_YESNO"), py::arg("timeout") = 6, py::arg("default") = true);
  question.attr("setTitle")(tr("veltro Downloads"));
  // The bar stays until the answer comes: it is not the top screen now, and cbcerrar closes it.
  stopTimers(self, {"timerBlink", "timerRoll", "timerClose"});
}

// Yes brings the bar back in two hours without a new check. No plans the next check in 12 hours
// and calls guardatxt. Closing the bar is left to cbcerrar.
void cbcerrarAnswer(py::object self, py::object resp) {
  if (isTrue(resp)) {
    wlog("Recordar notificacion. Proximo aviso kvzdwn en 2 horas");
    var("retardaabrir")(7200);
    return;
  }
  self.attr("finblink")();
  armModuleTimer("TimerMirar", 43200, "revisasiupdates");
  wlog("Cancelado por usuario. Proximo chequeo kvzdwn en 12 horas (43200 secs.)");
  var("guardatxt")();
  var("func_updates")(true);
}

void cbcerrar(py::object self, py::object resp) {
  // A failing listener still lets the answered bar go.
  try {
    cbcerrarAnswer(self, resp);
  } catch (...) {
    self.attr("cerrar")();
    throw;
  }
  self.attr("cerrar")();
}

// Reached when the laps run out with no answer: the same notice is tried again in an hour.
void cerrartimer(py::object self) {
  wlog("Usuario no responde. Proximo aviso kvzdwn en 1 hora (3600 secs.)");
  var("retardaabrir")(3600);
  self.attr("cerrar")();
}

void summaryInit(py::object self, py::object session, py::object parent) {
  var("Screen").attr("__init__")(self, session, parent);
  // Makes the summary use the skin of that name instead of one named after its own class.
  self.attr("skinName") = "SimpleSummary";
}

// ---- the update dialog ----

void dialogInit(py::object self, py::object session) {
  var("Screen").attr("__init__")(self, session);
  self.attr("session") = session;
  setItem(self, "respuesta", var("ScrollLabel")(""));
  setItem(self, "key_green", var("Label")(""));
  // The text is taken when the dialog is built; a later change of textoch does not reach an open
  // dialog.
  self.attr("texto") = str(var("textoch")) + " ";
  py::dict keys;
  keys["green"] = self.attr("abredescargas");
  // Every key here, like info and ok below, leaves through exit; only green opens the downloads
  // screen.
  for (const char* k : {"red", "back", "left", "right"}) keys[k] = self.attr("exit");
  keys["up"] = self.attr("kup");
  keys["down"] = self.attr("kdwn");
  for (const char* k : {"info", "ok"}) keys[k] = self.attr("exit");
  setItem(self, "setupActions", var("ActionMap")(textScreenContexts(), keys, -2));
  self.attr("onLayoutFinish").attr("append")(self.attr("mostrar"));
}

void dialogMostrar(py::object self) {
  setText(self, "key_green", tr("Open veltro Download Manager"));
  widget(self, "respuesta").attr("setText")(self.attr("texto"));
}

void dialogExit(py::object self) {
  // Armed before guardatxt and close, so the next check is already planned if either of them
  // raises.
  armModuleTimer("TimerMirar", 43200, "revisasiupdates");
  wlog("Proximo chequeo en 12 horas (43200 secs.)");
  if (!var("actualizarTXT").is_none()) var("guardatxt")();
  self.attr("close")();
}

// The default of true lets the green key call it without an argument, while a caller that passes
// an answer can still refuse.
void abredescargas(py::object self, py::object respuesta) {
  if (isTrue(respuesta)) self.attr("session").attr("open")(var("descargasKVZ"));
}

void goUpdates(py::object self) {
  py::object box = var("MessageBox");
  try {
    self.attr("session").attr("open")(box, tr("New veltro updates found!!") + "\n" + tr("Go to veltro Downloads plugin!!"),
                                      py::arg("type") = box.attr("TYPE_INFO"), py::arg("timeout") = 20);
  } catch (py::error_already_set& e) {
    // The notice is only informative, so a Python error in opening it is logged and goes no
    // further.
    wlog("Aviso de cambios no mostrado (ERROR). " + errorText(e));
  }
}

}  // namespace

void defineUpdateBarSummary(py::module_& m) {
  py::object cls = defineClass("chkUpdatesTiraSummary", py::make_tuple(m.attr("Screen")));
  defMethod(cls, "__init__", &summaryInit, arg("session"), arg("parent"));
  m.attr("chkUpdatesTiraSummary") = cls;
}

void defineUpdateScreens(py::module_& m) {
  py::object bar = defineScreenClass("chkUpdatesTira", py::make_tuple(m.attr("Screen")), skins::kBarHD,
                                     skins::kBarSD, nullptr);
  defMethod(bar, "__init__", &barInit, arg("session"));
  // The summary class is looked up when the host asks for it, so it need not exist yet when the
  // bar class is defined.
  defMethod(bar, "createSummary", [](py::object) { return var("chkUpdatesTiraSummary"); });
  defMethod(bar, "inicia", &inicia);
  // Does nothing, but must stay bound: inicia calls it and timerBlink is tied to its name.
  defMethod(bar, "blinkea", [](py::object) {});
  defMethod(bar, "showCurrentEntry", &showCurrentEntry);
  // Can close directly because showCurrentEntry has already stopped the timers.
  defMethod(bar, "cbnada", [](py::object self, py::object) { closeOnce(self); }, arg("respuesta") = py::none());
  defMethod(bar, "krig", [](py::object self) { step(self, 1); });
  defMethod(bar, "klef", [](py::object self) { step(self, -1); });
  defMethod(bar, "timerfeeds", &timerfeeds);
  defMethod(bar, "verfeeds", &verfeeds, arg("fin") = false);
  defMethod(bar, "finblink", &finblink);
  defMethod(bar, "cerrarfin", &cerrarfin);
  defMethod(bar, "cbcerrar", &cbcerrar, arg("resp") = py::none());
  defMethod(bar, "cerrartimer", &cerrartimer);
  defMethod(bar, "cerrar", &cerrar);
  m.attr("chkUpdatesTira") = bar;

  // Translated once, when the class is defined, so a later language change does not alter this
  // title.
  std::string title = tr("New updates!");
  py::object dialog = defineScreenClass("chkUpdates", py::make_tuple(m.attr("Screen")), skins::kDialogHD,
                                        skins::kDialogSD, &title);
  defMethod(dialog, "__init__", &dialogInit, arg("session"));
  defMethod(dialog, "mostrar", &dialogMostrar);
  defMethod(dialog, "kup", [](py::object self) { widget(self, "respuesta").attr("pageUp")(); });
  defMethod(dialog, "kdwn", [](py::object self) { widget(self, "respuesta").attr("pageDown")(); });
  defMethod(dialog, "exit", &dialogExit);
  defMethod(dialog, "goUpdates", &goUpdates);
  defMethod(dialog, "abredescargas", &abredescargas, arg("respuesta") = true);
  m.attr("chkUpdates") = dialog;
}

void defineBackgroundEntries(py::module_& m) {
  // Only reason is named; the session comes as a keyword argument and is collected in kwargs.
  m.def("autostart", &autostart, arg("reason"));
  m.def("netStart", &netStart, arg("reason"));
}

void defineBackgroundCheck(py::module_& m) {
  // The timers find revisasiupdates and abreinfochk by these names, so renaming one means changing
  // the strings given to armModuleTimer too.
  m.def("revisasiupdates", &revisasiupdates);
  m.def("mostrarNotificacion", &mostrarNotificacion);
  m.def("abreinfochk", &abreinfochk);
  m.def("retardaabrir", &retardaabrir, arg("tiempo"));
}

}  // namespace kvzpy
