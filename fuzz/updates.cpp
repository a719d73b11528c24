// The update list: the reply cut into its text and its stamp, the stored stamp as it is sent,
// and the model code and name of the image information file.
#include <algorithm>

#include "check.hpp"
#include "kvz.hpp"
#include "server.hpp"
#include "text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input = fuzz::bytes(data, size);
  // Replies reach the module decoded from windows-1252, the files as valid UTF-8.
  auto decoded = fuzz::received(input);
  if (!decoded) return 0;
  const std::string& text = *decoded;

  kvz::UpdateReply reply = kvz::splitUpdateReply(text);
  if (!fuzz::has(text, ".lastupdate[*")) FUZZ_CHECK(reply.text == text && !reply.stamp);
  FUZZ_CHECK(reply.text.size() <= text.size());
  if (reply.stamp) {
    FUZZ_CHECK(!reply.stamp->empty() && *reply.stamp != "x");
    FUZZ_CHECK(!fuzz::has(*reply.stamp, ".lastupdate[*") && !fuzz::has(*reply.stamp, "*]"));
  }

  auto sent = kvz::stampToSend(text);
  FUZZ_CHECK(sent.has_value() == (utf8::count(text) >= 7));
  if (sent) {
    FUZZ_CHECK(!fuzz::has(*sent, "\n"));
    FUZZ_CHECK(sent->size() == text.size() - std::count(text.begin(), text.end(), '\n'));
  }

  auto [code, name] = kvz::parseModelInfo(text);
  FUZZ_CHECK(!code.empty() && code.find_first_of("[]") == std::string::npos);
  FUZZ_CHECK(!name.empty() && name.find_first_of("]\n") == std::string::npos);
  return 0;
}
