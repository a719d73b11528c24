#include "install.hpp"

#include "files.hpp"
#include "server.hpp"
#include "strings.hpp"
#include "text.hpp"
#include "utf8.hpp"

namespace kvz {

std::string laextension(std::string_view name) {
  auto dot = name.rfind('.');
  return "." + std::string(dot == std::string_view::npos ? name : name.substr(dot + 1));
}

bool isArchive(std::string_view name) {
  bool tar = name.size() >= 4 && name.substr(name.size() - 4) == ".tar";
  return tar || laextension(name).substr(0, 3) == ".kv";
}

std::string withSlash(std::string_view folder) {
  std::string f(folder);
  if (f.empty() || f.back() != '/') f += '/';
  return f;
}

std::string targetFolder(std::string_view catego, std::string_view picon) {
  if (catego == kPiconCategory) return withSlash(picon);
  if (catego == kMenuCategory) return kMenuImages;
  if (catego == kSpinnerCategory) return kSpinnerFolder;
  return "/";
}

namespace {
std::string installCommand(std::string_view name, std::string_view local, std::string_view destino) {
  if (!isArchive(name)) return "opkg install --force-overwrite " + shellQuote(local);
  std::string flags = laextension(name).substr(0, 4) == ".kvz" ? "-xvzf " : "-xvf ";
  return "tar " + flags + shellQuote(local) + " -C " + shellQuote(destino);
}
}  // namespace

Commands commandsFor(std::string_view baseUrl, std::string_view name, std::string_view catego,
                     std::string_view picon) {
  Commands o;
  o.local = "/tmp/" + std::string(name);
  o.target = targetFolder(catego, picon);
  o.rutapost = o.target + kPostScript;
  // The address percent-encoded and the local path given: the file the steps check, unpack and
  // delete is the one wget wrote.
  std::string remote = std::string(baseUrl) + "descargas/" + quoteValue(name);
  o.download = "wget -T 10 -O " + shellQuote(o.local) + " " + shellQuote(remote);
  o.install = installCommand(name, o.local, o.target);
  o.remove = "rm -f " + shellQuote(o.local);
  o.logLine = installCommand(name, "/tmp/" + quitaextension(name), o.target) + "\n";
  return o;
}

std::string indent(std::string_view chunk) { return strings::replaceAll(chunk, "\n", "\n   "); }

std::string maskScript(std::string_view chunk) { return strings::replaceAll(chunk, kPostScript, std::string(22, '-')); }

namespace {
struct Turn {
  const char* from;
  const char* to;
};
template <size_t N>
std::string turn(std::string_view view, std::string_view mark, const Turn (&turns)[N]) {
  for (const auto& p : turns) {
    std::string from = std::string(mark) + p.from;
    if (view.find(from) != std::string_view::npos) return strings::replaceAll(view, from, std::string(mark) + p.to);
  }
  return std::string(view);
}
}  // namespace

std::string turnProgress(std::string_view view, std::string_view P) {
  static const Turn turns[] = {{">>>", ">"}, {">>", ">>>"}, {">", ">>"}};
  return turn(view, P, turns);
}

std::string turnWait(std::string_view view, std::string_view W) {
  static const Turn turns[] = {{"...\n", "\n"}, {"..\n", "...\n"}, {".\n", "..\n"}, {"\n", ".\n"}};
  return turn(view, W, turns);
}

std::string closeMarks(std::string_view view, std::string_view P, std::string_view done, std::string_view W) {
  std::string p(P), out(view);
  for (const char* form : {">>>", ">>", ">"}) out = strings::replaceAll(out, p + form, p + std::string(done));
  for (const char* form : {"...\n", "..\n", ".\n", "\n"}) out = strings::replaceAll(out, std::string(W) + form, kSkipMark);
  return out;
}

std::string lastCharacters(std::string_view text, std::size_t limit) {
  std::size_t count = utf8::count(text);
  if (count <= limit) return std::string(text);
  return std::string(text.substr(utf8::offset(text, count - limit)));
}

Outcome outcome(std::string_view view, bool reloaded, const Translate& tr) {
  std::string suffix = reloaded ? "" : "!!";
  std::string note = "\n" + tr("Installation log created in") + ": " + kInstallLog;
  Outcome r;
  if (view.find(tr("Process finished with some ERRORS")) != std::string_view::npos) {
    std::string message = tr("Process finished") + suffix + "\n" + tr("WARNING: Some ERRORS are detected.");
    r.help = message + note;
    r.box = message + " " + tr("Check the installation log for more information.") + note;
    r.timeout = 40;
  } else {
    std::string message = tr("Installation Completed") + "\n" +
                          tr("Plugins and Extensions list has been reloaded, but") + " " + tr("you may need restart GUI!") +
                          suffix;
    r.help = r.box = message;
    r.timeout = 10;
  }
  return r;
}

std::string decodeUtf8(std::string& pending, std::string_view chunk, bool final) {
  static const std::string kBad = "\xEF\xBF\xBD";
  std::string in = pending + std::string(chunk), out;
  pending.clear();
  for (std::size_t i = 0; i < in.size();) {
    utf8::Char c = utf8::decode(std::string_view(in).substr(i));
    if (c.kind == utf8::Char::Cut && !final) {
      pending = in.substr(i);  // the rest of this character comes with the next chunk
      break;
    }
    if (c.kind == utf8::Char::Good) out.append(in, i, c.size);
    else out += kBad;
    i += c.size;
  }
  return out;
}

// ---- the start ----

std::vector<std::string> piconFolders(std::string_view found, std::string_view datadirPicons,
                                      std::string_view configured, const std::optional<std::string>& last) {
  std::vector<std::string> listed;
  auto contained = [&](std::string_view value) {
    for (const auto& l : listed)
      if (l.find(value) != std::string::npos) return true;
    return false;
  };
  if (!found.empty()) listed.emplace_back(found);
  const std::string_view standard[] = {datadirPicons, "/media/cf/picon/", "/media/usb/picon/"};
  for (std::string_view folder : standard)
    if (folder != found) listed.emplace_back(folder);
  if (!contained(configured)) listed.emplace_back(configured);
  if (last && !last->empty() && !contained(*last)) listed.push_back(*last);
  listed.emplace_back(kPiconStaging);
  return listed;
}

std::vector<std::string> piconFolderCommands(std::string_view picon,
                                             const std::function<bool(const std::string&)>& exists) {
  if (picon == kPiconStaging) return {"rm -f /tmp/picon/*", "mkdir /tmp/picon"};
  if (!exists(std::string(picon))) return {"mkdir " + shellQuote(picon)};
  return {};
}

// ---- the step machine ----

namespace {

const std::string kLongRule(55, '*'), kShortRule(34, '*');
constexpr const char* kTimeoutLine = "\n*************** TIMEOUT!!! *****************\n";

bool isDownloadStep(Step p) { return p == Step::StartDownload || p == Step::WatchDownload; }

std::string progressMark(InstallIo& io) { return io.tr("Installing..."); }
std::string doneMark(InstallIo& io) { return "[" + io.tr("COMPLETED") + "]"; }
std::string waitMark(InstallIo& io) { return "...\n   " + io.tr("Wait"); }
std::string boxTitle(InstallIo& io) { return io.tr("veltro") + " " + io.tr("Installation"); }

// What a tick works out from the entry: the commands and whether any of them may run at all.
struct Plan {
  Commands commands;
  bool safe;  // only a name that stays one file directly in /tmp/ is ever downloaded or deleted
};

void removeDownload(const Plan& p, InstallIo& io) {
  if (p.safe) io.shell(p.commands.remove);
}

bool downloaded(const Plan& p, InstallIo& io) { return p.safe && io.exists(p.commands.local); }

void startCommand(State& e, InstallIo& io) {
  e.pinfoCmd = "*";
  e.t1 = io.now();
  e.since = io.monotonic();
  e.terminado = false;
  e.pending.clear();
}

// Whether the running command has run past its time-out: elapsed time, whatever the wall clock
// did meanwhile.
bool overdue(const State& e, long long maxtiempo, InstallIo& io) {
  if (e.since) return isOverdue(*e.since, maxtiempo, io.monotonic());
  return isOverdue(e.t1, maxtiempo, io.now());
}

// An error in the log: its headline between two short rules, then the way back.
std::string errorBlock(const std::string& headline, const std::string& back) {
  return "\n\n" + kShortRule + "\n" + headline + "\n" + kShortRule + "\n" + back;
}

// Failure of the download, or the file gone before the install: the block in the log, the
// error box, the keys unlocked; the machine stops where it is.
void downloadFailure(State& e, const Entry& en, const Plan& p, const std::string& shown, InstallIo& io) {
  e.bloqueado = false;
  e.pinfo += errorBlock(io.tr("Error downloading") + "!!! " + shown, io.tr("Press [OK] or [EXIT] key to back."));
  io.show(e.pinfo);
  io.help(io.tr(" "));
  io.scrolls();
  io.errorBox(io.tr("Error downloading") + "!!!\n " + quitaextension(en.archivoipk), boxTitle(io));
  removeDownload(p, io);
}

void announceDownload(State& e, const Entry& en, InstallIo& io) {
  e.paso = Step::StartDownload;
  e.pinfo = "\n\n" + io.tr("Downloading") + " [" + quitaextension(en.archivoipk) + "] - " + en.sizeText + " ...";
  io.show(e.pinfo);
  io.scrolls();
  io.rearm();
}

void startDownload(State& e, const Entry& en, const Plan& p, InstallIo& io) {
  if (!p.safe) {  // no command runs for a name that is not one plain file name
    e.paso = Step::CheckDownload;
    downloadFailure(e, en, p, en.archivoipk, io);
    return;
  }
  startCommand(e, io);
  removeDownload(p, io);
  e.paso = Step::WatchDownload;
  // A download that cannot start fails at once rather than after the time-out.
  if (!io.start(p.commands.download)) runFinished(e, -1, io);
  io.rearm();
}

void watchDownload(State& e, const Entry& en, const Plan& p, InstallIo& io) {
  bool late = overdue(e, kDownloadTimeout, io);
  if (e.terminado || late) {
    if (late) {
      io.show(io.view() + kTimeoutLine);
      runFinished(e, -1, io);
    } else {
      io.show(e.pinfo + "\n   -> " + en.sizeText + " " + io.tr("of") + " " + en.sizeText + " (100%)");
    }
    e.paso = Step::CheckDownload;
  } else if (downloaded(p, io)) {
    // No progress line this tick when the file has just vanished or the size is unknown.
    auto bytes = io.fileSize(p.commands.local);
    if (bytes && en.tamano != 0) {
      auto percent = static_cast<long long>(static_cast<double>(*bytes) * 100 / en.tamano);
      io.show(e.pinfo + "\n   -> " + io.humanize(*bytes) + " " + io.tr("of") + " " + en.sizeText + " (" +
              std::to_string(percent) + "%)");
    }
  }
  io.rearm();
}

void checkDownload(State& e, const Entry& en, const Plan& p, InstallIo& io) {
  if (!downloaded(p, io)) {
    downloadFailure(e, en, p, en.archivoipk, io);
    return;
  }
  io.pipeline("chmod 755 " + shellQuote(p.commands.local));
  io.reportDownload();
  e.paso = Step::AnnounceInstall;
  io.rearm();
}

void announceInstall(State& e, InstallIo& io) {
  e.pinfo += doneMark(io) + "\n\n" + progressMark(io) + ">>>\n" + kLongRule + "\n";
  io.show(e.pinfo);
  io.scrolls();
  e.paso = Step::StartInstall;
  io.rearm();
}

void startInstall(State& e, const Entry& en, const Plan& p, InstallIo& io) {
  if (!downloaded(p, io)) {
    downloadFailure(e, en, p, quitaextension(en.archivoipk), io);
    return;
  }
  io.show(e.pinfo);
  startCommand(e, io);
  e.paso = Step::WatchInstall;
  if (en.catego == kSpinnerCategory) io.shell("rm -f " + shellQuote(kSpinnerFolder) + "wait*");
  io.writeLog(p.commands.logLine, false);
  if (io.exists(p.commands.rutapost)) io.shell("rm -f " + shellQuote(p.commands.rutapost));
  if (!io.start(p.commands.install)) runFinished(e, -1, io);
  io.rearm();
}

void watchInstall(State& e, InstallIo& io) {
  bool late = overdue(e, kInstallTimeout, io);
  if (e.terminado || late) {
    if (late) {
      io.show(io.view() + kTimeoutLine);
      runFinished(e, -1, io);
    }
    e.paso = Step::CloseOutput;
  }
  io.rearm();
}

void closeOutput(State& e, InstallIo& io) {
  std::string tail = lastCharacters(e.pinfoCmd, kTailLimit);
  e.pinfo = closeMarks(io.view(), progressMark(io), doneMark(io), waitMark(io)) + tail + "\n" + kLongRule + "\n\n" +
            io.tr("Finish...");
  io.show(e.pinfo);
  io.lastPage();
  e.paso = Step::Finish;
  io.rearm();
  io.scrolls();
}

void finish(State& e, const Entry& en, const Plan& p, InstallIo& io) {
  e.paso = Step::Idle;
  std::string post;
  if (io.exists(p.commands.rutapost)) {
    std::string script = shellQuote(p.commands.rutapost);
    io.shell("chmod 755 " + script);
    post = "\n" + io.pipeline("sh " + script) + "\n";
    io.shell("rm -f " + script);
  }
  if (p.safe) io.pipeline(p.commands.remove);
  e.pinfo += doneMark(io) + post + "\n" + io.tr("Finished") + " :: " +
             io.tr("Press [OK] or [EXIT] key to back, [YELLOW] key for restart GUI now.");
  io.recordInstalled(quitaextension(en.archivoipk));
  io.countDownload();
  io.scrolls();
  io.reselect();
  io.showFinished();
  bool reloaded = io.reloadPlugins();
  Outcome result = outcome(io.view(), reloaded, [&io](const std::string& s) { return io.tr(s); });
  io.show(e.pinfo);
  io.lastPage();
  io.help(result.help);
  io.infoBox(result.box, boxTitle(io), result.timeout);
  e.bloqueado = false;
  io.scrolls();
  removeDownload(p, io);
}

// One chunk of decoded output.
void handleChunk(State& e, const std::string& chunk, InstallIo& io) {
  if (chunk.empty()) return;  // all of it waits for the rest of a character
  if (isDownloadStep(e.paso)) {
    e.pinfoCmd += indent(chunk);
    return;
  }
  std::string viewed = io.view();
  std::string masked = maskScript(chunk);
  io.writeLog(masked, true);
  if (utf8::count(viewed) > kViewLimit) {
    std::string turned = turnWait(viewed, waitMark(io));
    io.show(e.pinfoCmd.empty() ? turned + waitMark(io) + "...\n" : turned);
    io.lastPage();
    e.pinfoCmd += indent(masked);
    return;
  }
  if (e.pinfoCmd == "*") {
    e.pinfoCmd.clear();
    viewed += "   ";
  }
  io.show(turnProgress(viewed, progressMark(io)) + indent(masked));
  io.lastPage();
}

}  // namespace

void instalarok(State& e, const Entry& en, InstallIo& io) {
  io.help(io.tr("Please wait..."));
  io.title(strings::replaceAll(io.tr("Installing..."), "...", "") + " " + en.titulo + " | " + en.lugar);
  io.scrolls();
  const Plan p{commandsFor(en.url, en.archivoipk, en.catego, en.picon), isSafeName(en.archivoipk)};
  switch (e.paso) {
    case Step::AnnounceDownload: announceDownload(e, en, io); break;
    case Step::StartDownload: startDownload(e, en, p, io); break;
    case Step::WatchDownload: watchDownload(e, en, p, io); break;
    case Step::CheckDownload: checkDownload(e, en, p, io); break;
    case Step::AnnounceInstall: announceInstall(e, io); break;
    case Step::StartInstall: startInstall(e, en, p, io); break;
    case Step::WatchInstall: watchInstall(e, io); break;
    case Step::CloseOutput: closeOutput(e, io); break;
    case Step::Finish: finish(e, en, p, io); break;
    case Step::Idle: break;  // no step: the timer stays stopped
  }
}

void dataAvail(State& e, std::string_view chunk, InstallIo& io) {
  handleChunk(e, decodeUtf8(e.pending, chunk), io);
}

void runFinished(State& e, long long rc, InstallIo& io) {
  if (rc != -1 && !e.pending.empty())  // the real end: a character left incomplete is shown as bad
    handleChunk(e, decodeUtf8(e.pending, "", true), io);
  if (rc == 0) {
    e.pinfoCmd += "\n" + io.tr("Process finished");
  } else if (isDownloadStep(e.paso)) {
    auto name = io.selectedFile();
    if (name && isSafeName(*name)) io.shell("rm -f " + shellQuote("/tmp/" + *name));
    e.pinfo += "\n" + e.pinfoCmd;
    e.paso = Step::CheckDownload;
  } else {
    e.pinfoCmd += "\n" + io.tr("Process finished with some ERRORS");
  }
  e.terminado = true;
}

std::string errorNotice(std::string_view why, const Translate& tr) {
  return errorBlock(tr("Installation error") + ": " + std::string(why), tr("Press [OK] or [EXIT] key to back."));
}

}  // namespace kvz
