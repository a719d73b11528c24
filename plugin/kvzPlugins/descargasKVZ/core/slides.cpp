#include "slides.hpp"

#include "text.hpp"
#include "utf8.hpp"

namespace kvz {

std::vector<std::string> buildSlides(std::string_view updateText, const std::string& header) {
  std::vector<std::string> slides{header};
  std::string prefix;
  int budget = kMaxSlideEntries;
  std::size_t start = 0;
  while (start <= updateText.size()) {
    std::size_t end = updateText.find('\n', start);
    if (end == std::string_view::npos) end = updateText.size();
    std::string line(stripText(updateText.substr(start, end - start)));
    start = end + 1;
    if (utf8::count(line) < 6 || line.find("------") != std::string::npos) continue;
    // A "*" among the first five characters makes the line a group header.
    if (line.substr(0, utf8::offset(line, 5)).find('*') != std::string::npos) {
      prefix = "[*" + devStrTm(line, "*", "") + "*] ";
    } else {
      slides.push_back(prefix + line);
      prefix.clear();
      --budget;
    }
    if (budget <= 0) break;
  }
  return slides;
}

SlideView viewSlide(std::string_view slide) {
  if (slide.find("[*") == std::string_view::npos) return {std::nullopt, std::string(slide)};
  return {devStrTm(slide, "[*", "*]"), devStrTm(slide, "*] ", "")};
}

long slideSeconds(bool header, std::string_view shown) {
  if (header) return 8;
  return static_cast<long>(utf8::count(shown) / 8) + 6;
}

}  // namespace kvz
