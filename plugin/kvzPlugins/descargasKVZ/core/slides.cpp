#include "slides.hpp"

#include "text.hpp"

namespace kvz {
namespace {

// Length in bytes of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t seqLen(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

char32_t decodeAt(std::string_view s, std::size_t i, std::size_t len) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  switch (len) {
    case 2: return (char32_t(b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3: return (char32_t(b(0) & 0x0F) << 12) | (char32_t(b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    case 4:
      return (char32_t(b(0) & 0x07) << 18) | (char32_t(b(1) & 0x3F) << 12) | (char32_t(b(2) & 0x3F) << 6) |
             (b(3) & 0x3F);
    default: return b(0);
  }
}

bool isSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

struct Char {
  std::size_t pos, len;
  char32_t code;
};

std::vector<Char> chars(std::string_view s) {
  std::vector<Char> out;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len = seqLen(static_cast<unsigned char>(s[i]));
    if (i + len > s.size()) len = 1;
    out.push_back({i, len, decodeAt(s, i, len)});
    i += len;
  }
  return out;
}

}  // namespace

std::size_t charCount(std::string_view utf8) { return chars(utf8).size(); }

std::string stripSpace(std::string_view utf8) {
  auto cs = chars(utf8);
  std::size_t first = 0, last = cs.size();
  while (first < last && isSpace(cs[first].code)) ++first;
  while (last > first && isSpace(cs[last - 1].code)) --last;
  if (first == last) return {};
  return std::string(utf8.substr(cs[first].pos, cs[last - 1].pos + cs[last - 1].len - cs[first].pos));
}

std::vector<std::string> buildSlides(std::string_view updateText, const std::string& header) {
  std::vector<std::string> slides{header};
  std::string prefix;
  int budget = kMaxSlideEntries;
  std::size_t start = 0;
  while (start <= updateText.size()) {
    std::size_t end = updateText.find('\n', start);
    if (end == std::string_view::npos) end = updateText.size();
    std::string line = stripSpace(updateText.substr(start, end - start));
    start = end + 1;
    auto cs = chars(line);
    if (cs.size() < 6 || line.find("------") != std::string::npos) continue;
    // A "*" among the first five characters makes the line a group header.
    std::size_t headEnd = cs.size() > 5 ? cs[5].pos : line.size();
    if (line.substr(0, headEnd).find('*') != std::string::npos) {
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
  return static_cast<long>(charCount(shown) / 8) + 6;
}

}  // namespace kvz
