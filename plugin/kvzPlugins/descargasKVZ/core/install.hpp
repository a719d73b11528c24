// Entry installation in plain C++: the command lines (every outside name
// quoted for the shell), the texts and marks of the log view, the console-output decoder, the
// picon target, and the step machine with the console callbacks it hands over to.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format.hpp"

namespace kvz {

inline constexpr const char* kInstallLog = "/tmp/dwn_install_veltro.log";
inline constexpr const char* kPostScript = "tmp/post_install_veltro.sh";
inline constexpr const char* kPiconStaging = "/tmp/picon/";
inline constexpr const char* kMenuImages = "/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/image/";
inline constexpr const char* kSpinnerFolder = "/usr/share/enigma2/skin_default/spinner/";
inline constexpr std::size_t kViewLimit = 5500;  // characters of the log view
inline constexpr std::size_t kTailLimit = 400;   // characters of held-back output kept at the end
inline constexpr long long kDownloadTimeout = 1200, kInstallTimeout = 480;  // seconds

// Categories whose archives unpack somewhere else than "/".
inline constexpr std::string_view kPiconCategory = "15";
inline constexpr std::string_view kMenuCategory = "6";      // pictures of the makers' menu plug-in
inline constexpr std::string_view kSpinnerCategory = "9";   // wait-spinner pictures

// "." and the text after the last "." of the name (the whole name when it has none).
std::string laextension(std::string_view name);

// Archives are unpacked with tar, everything else goes to the package manager.
bool isArchive(std::string_view name);

// The folder with a trailing "/", so that a file name can be appended.
std::string withSlash(std::string_view folder);

// Unpack target folder of a category ("15" picons go to the chosen picon folder).
std::string targetFolder(std::string_view catego, std::string_view picon);

// Everything one entry's installation runs, worked out from the row and the picon choice.
struct Commands {
  std::string local;      // the downloaded file, /tmp/ + name
  std::string target;     // unpack target folder
  std::string rutapost;   // post-install script path
  std::string download;   // the wget line
  std::string install;    // tar or opkg
  std::string remove;     // removal of the download, for the pipeline runner
  std::string logLine;    // first line of the installation log (name shown without extension)
};
Commands commandsFor(std::string_view baseUrl, std::string_view name, std::string_view catego,
                     std::string_view picon);

// Whether a command started at `t1` has run past `maxtiempo` seconds at `now`, both read on one
// clock.
inline bool isOverdue(long long t1, long long maxtiempo, long long now) { return t1 + maxtiempo < now; }

// Console output: every "\n" followed by three blanks.
std::string indent(std::string_view chunk);
// The post-install script path hidden behind 22 dashes.
std::string maskScript(std::string_view chunk);

// The progress mark P + ">>>" / ">" / ">>" moved one stage; the first form found is replaced
// everywhere, no later form is tried.
std::string turnProgress(std::string_view view, std::string_view P);
// The wait mark W + "...\n" / "\n" / ".\n" / "..\n" moved one stage, likewise.
std::string turnWait(std::string_view view, std::string_view W);
// The final form of the view: every progress mark made P + done, every wait mark the skip mark.
std::string closeMarks(std::string_view view, std::string_view P, std::string_view done, std::string_view W);
inline constexpr const char* kSkipMark = "...\n   ...\n   ...";

// The last `limit` characters (code points) of a UTF-8 text.
std::string lastCharacters(std::string_view text, std::size_t limit);

// Result of a finished installation, chosen by the view text.
struct Outcome {
  std::string help;    // help line
  std::string box;     // message box text
  int timeout = 10;    // seconds
};
Outcome outcome(std::string_view view, bool reloaded, const Translate& tr);

// Console output decoded as UTF-8 chunk by chunk: a character split between chunks waits in
// `pending` for the rest, bytes that cannot be UTF-8 become U+FFFD (one per maximal bad part).
// With `final` nothing is kept back.
std::string decodeUtf8(std::string& pending, std::string_view chunk, bool final = false);

// ---- the start ----

// The folders offered for a picon entry, in order: the found one (when there is one), the three
// standard ones but the found one, then the configured one and the picon renderer's last one
// each only when no folder listed so far contains its text, and the staging folder, always.
std::vector<std::string> piconFolders(std::string_view found, std::string_view datadirPicons,
                                      std::string_view configured, const std::optional<std::string>& last);

// The shell commands that ready the chosen picon folder: the staging folder emptied and made,
// any other folder made (its last component only) when `exists` says it is missing.
std::vector<std::string> piconFolderCommands(std::string_view picon,
                                             const std::function<bool(const std::string&)>& exists);

// ---- the step machine ----

// The steps as the screen's `paso` holds them. Any other value runs no step.
enum class Step : int {
  Idle = 0,
  AnnounceDownload = 1,
  StartDownload = 2,
  WatchDownload = 20,   // until the download ends or runs out of time
  CheckDownload = 21,   // also where a failed download is sent
  AnnounceInstall = 3,
  StartInstall = 4,
  WatchInstall = 41,    // until the install command ends or runs out of time
  CloseOutput = 42,
  Finish = 5,
};

// The screen attributes that the steps and the console callbacks hand over to each other.
struct State {
  Step paso = Step::Idle;
  std::string pinfo;       // the log text, built step by step
  std::string pinfoCmd;    // output held aside; "*" while a started command has printed nothing
  bool terminado = false;  // the running command has ended
  long long t1 = 0;        // when it started, seconds since the epoch
  // When it started on the monotonic clock, which the time-outs measure: the wall clock may be
  // set forward or back while a command runs. Without it, `t1` is all there is.
  std::optional<long long> since;
  bool bloqueado = false;  // the keys are locked while the installation runs
  std::string pending;     // bytes of a character that the next chunk of output completes
};

// The selected entry as a tick sees it.
struct Entry {
  std::string url;          // the download server's base address
  std::string archivoipk;   // the file name on the server
  std::string catego;       // the category id
  std::string titulo;       // the entry title, as the row gives it
  std::string lugar;        // the page's breadcrumb, formatted for the title line
  std::string picon;        // the folder chosen for a picon entry
  double tamano = 0;        // the size field as a number, 0 when it is none
  std::string sizeText;     // the size field as a size text
};

// What the installation asks of the screen and the receiver. The binding runs these for real;
// tests give a fake that records them.
class InstallIo {
 public:
  virtual ~InstallIo() = default;
  virtual std::string tr(const std::string& text) = 0;
  virtual std::string humanize(std::uint64_t bytes) = 0;  // a byte count as a size text
  virtual long long now() = 0;                            // seconds since the epoch
  virtual long long monotonic() = 0;                      // seconds on a clock that never jumps
  virtual bool exists(const std::string& path) = 0;       // the host's file test
  virtual std::optional<std::uint64_t> fileSize(const std::string& path) = 0;
  // Commands. `shell` waits for the end and its status is not looked at; `pipeline` runs
  // without a shell and gives the output ("" on failure); `start` runs in the console process
  // and is false when the command could not start.
  virtual void shell(const std::string& line) = 0;
  virtual std::string pipeline(const std::string& line) = 0;
  virtual bool start(const std::string& line) = 0;
  virtual void writeLog(const std::string& text, bool append) = 0;  // the installation log
  // The log view and the lines around it.
  virtual std::string view() = 0;
  virtual void show(const std::string& text) = 0;
  virtual void lastPage() = 0;
  virtual void scrolls() = 0;                             // the log view's scroll bars
  virtual void help(const std::string& text) = 0;         // the help line
  virtual void title(const std::string& text) = 0;        // the title line
  virtual void rearm() = 0;                               // one more tick after the interval
  virtual void errorBox(const std::string& text, const std::string& title) = 0;
  virtual void infoBox(const std::string& text, const std::string& title, int timeout) = 0;
  // The entry and the browser behind the log view.
  virtual std::optional<std::string> selectedFile() = 0;  // the selected row's file name, if any
  virtual void reportDownload() = 0;                      // one download counted by the server
  virtual void recordInstalled(const std::string& name) = 0;
  virtual void countDownload() = 0;                       // the row's download count raised
  virtual void reselect() = 0;                            // the entry selected again in the list
  virtual void showFinished() = 0;                        // the widgets of a finished installation
  virtual bool reloadPlugins() = 0;                       // false when the host's reload failed
};

// One tick of the step timer: the step named by `e.paso`. Each step that goes on re-arms the
// timer; an end (finished or failed) unlocks the keys and arms nothing.
void instalarok(State& e, const Entry& entry, InstallIo& io);

// A chunk of console output as it arrives, bytes. During the download it is held aside;
// during the install it is logged and shown until the view is past its limit.
void dataAvail(State& e, std::string_view chunk, InstallIo& io);

// The end of a console command with its exit code, or -1 from the step machine. A failed
// download deletes the selected entry's file and goes to the download check.
void runFinished(State& e, long long rc, InstallIo& io);

// The block a tick that fails on its own appends to the log view, saying why.
std::string errorNotice(std::string_view why, const Translate& tr);

}  // namespace kvz
