// The command-line cutter of the pipeline runner: stages at "| " outside quotes and escapes,
// words as a POSIX shell splits them, with nothing expanded.
// - Any input: the stages joined again with "| " give the line back, and the words of a stage,
//   quoted again, split into the same words.
// - The input's NUL-separated pieces, each quoted in one of the shell's ways and three to a
//   stage: every quoted piece comes back as one argument of its own stage.
#include "check.hpp"
#include "server.hpp"
#include "text.hpp"

namespace {

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

std::string doubleQuoted(std::string_view w) {
  std::string out = "\"";
  for (char c : w) {
    if (c == '$' || c == '`' || c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Every character escaped by a backslash; a line feed cannot be (that joins lines), nor can an
// empty word be written so.
std::string escaped(std::string_view w) {
  if (w.empty() || fuzz::has(w, "\n")) return kvz::shellQuote(w);
  std::string out;
  for (char c : w) {
    out += '\\';
    out += c;
  }
  return out;
}

std::string quoted(std::string_view w, size_t style) {
  switch (style % 3) {
    case 0: return kvz::shellQuote(w);
    case 1: return doubleQuoted(w);
    default: return escaped(w);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view line = fuzz::bytes(data, size);

  auto stages = kvz::splitStages(line);
  FUZZ_CHECK(join(stages, "| ") == line);
  for (const auto& stage : stages) {
    auto words = kvz::splitWords(stage);
    if (!words) continue;
    std::vector<std::string> again;
    for (const auto& w : *words) again.push_back(kvz::shellQuote(w));
    FUZZ_CHECK(kvz::splitWords(join(again, " ")) == words);
  }

  // A word holding NUL cannot be an argument at all; the pieces are cut at NUL.
  std::vector<std::vector<std::string>> want(1);
  std::vector<std::string> stageTexts(1);
  size_t k = 0;
  for (auto piece : fuzz::split(line, '\0')) {
    if (want.back().size() == 3) {
      want.emplace_back();
      stageTexts.emplace_back();
    }
    if (!want.back().empty()) stageTexts.back() += (k % 2 ? "\t" : " ");
    stageTexts.back() += quoted(piece, k++ + piece.size());
    want.back().emplace_back(piece);
  }
  auto built = kvz::splitStages(join(stageTexts, " | "));
  FUZZ_CHECK(built.size() == want.size());
  for (size_t i = 0; i < built.size() && i < want.size(); ++i) FUZZ_CHECK(kvz::splitWords(built[i]) == want[i]);
  return 0;
}
