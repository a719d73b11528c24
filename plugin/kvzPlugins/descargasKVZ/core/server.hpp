// Server client of the downloads module in plain C++: query assembly, the update reply, the
// image information file, the skin-list refresh and the command-pipeline runner.
#pragma once
#include "files.hpp"
#include "text.hpp"
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvz {

// A whole decimal number as the server and the rows write it: blanks around, an optional sign,
// digits. Nothing for any other text, and for a number too large to hold in 64 bits.
std::optional<long long> wholeNumber(std::string_view text);
// Whether the text is such a number, of any size.
bool isWholeNumber(std::string_view text);

// Query text: key=value pairs joined by "&", every value percent-encoded.
class Query {
 public:
  Query& add(std::string_view key, std::string_view value);
  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

// What an update-list request asks for.
struct UpdatesAsk {
  std::string user, version, language;
  bool titles = false, simple = false;
  std::optional<std::string> date;  // the stored stamp to send, already cleaned
  std::string model, stamp;
};
std::string updatesQuery(const UpdatesAsk& ask);

// The stored stamp as it is sent: without line feeds, and only when the file's text (line feeds
// included) has at least 7 characters.
std::optional<std::string> stampToSend(std::string_view storedText);

// An update reply cut into its text and the stamp of its newest update ("x" or "" count as none).
struct UpdateReply {
  std::string text;
  std::optional<std::string> stamp;
};
UpdateReply splitUpdateReply(std::string_view reply);

// Model code and model name from the image information file's text: "[code]name\n...".
std::pair<std::string, std::string> parseModelInfo(std::string_view text);

// Runs one command line through /bin/sh and waits; gives its exit status (128 + signal for a
// killed shell, -1 when the shell cannot be started).
int runShell(const std::string& line);

// The skin-list refresh; every outside effect goes through these so it can be watched.
struct SkinListIo {
  std::function<int(const std::string&)> run;                 // a shell command line: exit status
  std::function<bool(const std::string&)> exists;             // the host's file test
  std::function<std::string(const std::string&)> readText;    // throws when unreadable
  std::function<long long()> now;                             // seconds since the epoch
  // A new folder of this refresh alone, named kSkinListFolder and six letters of its own;
  // nothing when none can be made.
  std::function<std::optional<std::string>()> makeFolder;
  std::function<bool(const std::string&, const std::string&)> rename;  // replaces what is at the target
  std::function<void(const std::string&)> removeFolder;                // with all it holds
};
inline constexpr const char* kSkinListFolder = "/tmp/skin_list.";
inline constexpr const char* kSkinListInstalled =
    "/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/skin_list.conf";
inline constexpr const char* kSkinListBackup =
    "/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/skin_list.back.";
inline constexpr const char* kSkinListDownload = "/tmp/skin_list.conf";
void refreshSkinList(std::string_view baseUrl, const SkinListIo& io);

// The pipeline cut into stages at every "| " that stands outside quotes and escapes.
std::vector<std::string> splitStages(std::string_view orden);

// One stage split into words as a POSIX shell splits a command line, with nothing expanded;
// nothing for an unclosed quote or a trailing backslash.
std::optional<std::vector<std::string>> splitWords(std::string_view stage);

// Runs the pipeline's stages as programs joined by pipes, without a shell. `output` holds the
// last stage's output, whole lines of valid UTF-8 up to the first failure; `ok` is false when a
// stage could not be split or started (a word holding NUL cannot be passed whole, so its stage is
// not started either) or a line was not valid UTF-8.
struct PipelineResult {
  std::string output;
  bool ok = true;
};
PipelineResult runPipeline(std::string_view orden);

}  // namespace kvz
