#include "text.hpp"

#include <algorithm>
#include <array>

#include "strings.hpp"
#include "utf8.hpp"

namespace kvz {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

namespace {
// What Python's str.isspace() holds true.
bool isPythonSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}
}  // namespace

std::string_view stripText(std::string_view text) {
  std::size_t begin = text.size(), end = 0;  // from the first character that is no white space to the end of the last
  for (std::size_t i = 0; i < text.size();) {
    utf8::Char c = utf8::decode(text.substr(i));
    if (c.kind != utf8::Char::Good || !isPythonSpace(c.code)) {
      begin = std::min(begin, i);
      end = i + c.size;
    }
    i += c.size;
  }
  return begin < end ? text.substr(begin, end - begin) : text.substr(0, 0);
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string devStrTm(std::string_view cadena, std::string_view inicio, std::string_view fin) {
  if (inicio.empty()) return {};
  auto start = cadena.find(inicio);
  if (start == std::string_view::npos) return {};
  start += inicio.size();
  auto piece = cadena.substr(start);
  if (auto next = piece.find(inicio); next != std::string_view::npos) piece = piece.substr(0, next);
  if (!fin.empty()) {
    if (auto end = piece.find(fin); end != std::string_view::npos) piece = piece.substr(0, end);
  }
  return std::string(piece);
}

std::string devDato(std::string_view cadena, std::string_view cual, std::string_view cual2) {
  std::string inicio = "." + std::string(cual) + ":|:";
  std::string fin = cual2.empty() ? std::string(":|:") : std::string(cual2) + ":|:";
  return devStrTm(cadena, inicio, fin);
}

std::optional<std::string> unframeReply(std::string_view text) {
  constexpr std::string_view ok = "[*ok*]", error = "[*error*]";
  if (text.find(ok) == std::string_view::npos) return std::nullopt;
  std::string body = strings::replaceAll(text, "\n[*ok*]", "");
  if (body.find(error) != std::string::npos) return std::nullopt;
  return body;
}

namespace {
// Code points of 0x80..0x9F in windows-1252; 0 marks the five undefined bytes.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
}  // namespace

std::optional<std::string> decodeCp1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    char32_t cp = b;
    if (b >= 0x80 && b < 0xA0) {
      cp = kCp1252High[b - 0x80];
      if (cp == 0) return std::nullopt;
    }
    appendUtf8(out, cp);
  }
  return out;
}

std::string quoteValue(std::string_view value) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : value) {
    auto b = static_cast<unsigned char>(c);
    bool keep = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                b == '-' || b == '.' || b == '_' || b == '~';
    if (keep) {
      out += c;
    } else {
      out += '%';
      out += hex[b >> 4];
      out += hex[b & 0xF];
    }
  }
  return out;
}

std::string xmlEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string fillSkinTitle(std::string_view skin, std::string_view title) {
  auto at = skin.find("%s");
  if (at == std::string_view::npos) return std::string(skin);
  std::string out(skin.substr(0, at));
  out += xmlEscape(title);
  out += skin.substr(at + 2);
  return out;
}

std::string shellQuote(std::string_view text) {
  return "'" + strings::replaceAll(text, "'", "'\\''") + "'";
}

}  // namespace kvz
