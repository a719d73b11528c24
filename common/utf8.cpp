#include "utf8.hpp"

namespace utf8 {

Char decode(std::string_view s) {
  auto byte = [s](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1, Char::Good};
  std::size_t length;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte, narrower after some leads
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) lo = 0xA0;  // below: overlong
    if (lead == 0xED) hi = 0x9F;  // above: surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) lo = 0x90;  // below: overlong
    if (lead == 0xF4) hi = 0x8F;  // above: past U+10FFFF
  } else {
    return {kReplacement, 1, Char::Bad};
  }
  char32_t code = lead & (0x7F >> length);
  std::size_t k = 1;
  for (; k < length && k < s.size(); ++k) {
    unsigned char b = byte(k);
    if (k == 1 ? (b < lo || b > hi) : (b & 0xC0) != 0x80) break;
    code = (code << 6) | (b & 0x3F);
  }
  if (k == length) return {code, length, Char::Good};
  return {kReplacement, k, k == s.size() ? Char::Cut : Char::Bad};
}

bool valid(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    Char c = decode(s.substr(i));
    if (c.kind != Char::Good) return false;
    i += c.size;
  }
  return true;
}

namespace {
// The size of the character (or bad part) at `i`; ASCII is not decoded.
std::size_t sizeAt(std::string_view s, std::size_t i) {
  return static_cast<unsigned char>(s[i]) < 0x80 ? 1 : decode(s.substr(i)).size;
}
}  // namespace

std::size_t count(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) i += sizeAt(s, i);
  return n;
}

std::size_t offset(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  for (; i < s.size() && n > 0; --n) i += sizeAt(s, i);
  return i;
}

}  // namespace utf8
