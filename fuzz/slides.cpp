// The notification bar's slides: the header, then at most eight entries, each an update line
// of 6 or more characters, the first one after a group line carrying that group.
#include <set>

#include "check.hpp"
#include "kvz.hpp"
#include "slides.hpp"
#include "text.hpp"
#include "utf8.hpp"

namespace {
std::string_view firstChars(std::string_view text, size_t n) {
  size_t end = 0;
  for (size_t chars = 0; end < text.size(); ++end) {
    bool lead = (static_cast<unsigned char>(text[end]) & 0xC0) != 0x80;
    if (lead && chars++ == n) break;
  }
  return text.substr(0, end);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input = fuzz::bytes(data, size);
  kvz::buildSlides(input, "H");  // whatever the bytes, nothing breaks
  // The update text as the server's reply gives it: decoded from windows-1252.
  auto decoded = fuzz::received(input);
  if (!decoded) return 0;
  const std::string& text = *decoded;

  // The lines that may make an entry slide: 6 or more characters, no "------", and no "*"
  // among the first five characters (that makes a group line).
  std::set<std::string> entries;
  for (auto line : fuzz::split(text, '\n')) {
    std::string s(kvz::stripText(line));
    FUZZ_CHECK(kvz::stripText(s) == s && fuzz::has(line, s));
    if (utf8::count(s) < 6 || fuzz::has(s, "------") || fuzz::has(firstChars(s, 5), "*")) continue;
    entries.insert(s);
  }

  const std::string header = "New updates / Press [OK]";
  auto slides = kvz::buildSlides(text, header);
  FUZZ_CHECK(!slides.empty() && slides[0] == header);
  FUZZ_CHECK(slides.size() <= 1 + kvz::kMaxSlideEntries);
  for (size_t i = 1; i < slides.size(); ++i) {
    const std::string& slide = slides[i];
    // The entry line itself, or the group prefix "[*group*] " and the entry line.
    bool found = false;
    for (const auto& line : entries) {
      if (!slide.ends_with(line)) continue;
      std::string_view prefix(slide.data(), slide.size() - line.size());
      if (prefix.empty() || (prefix.starts_with("[*") && prefix.ends_with("*] "))) found = true;
    }
    FUZZ_CHECK(found);
    kvz::SlideView view = kvz::viewSlide(slide);
    FUZZ_CHECK(view.group.has_value() == fuzz::has(slide, "[*"));
    FUZZ_CHECK(kvz::slideSeconds(false, view.text) >= 6);
  }
  return 0;
}
