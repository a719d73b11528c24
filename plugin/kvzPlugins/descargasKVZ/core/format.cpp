#include "format.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "strings.hpp"
#include "text.hpp"
#include "utf8.hpp"

namespace kvz {

std::string quitaextension(std::string_view name) {
  auto dot = name.rfind('.');
  std::string_view ext = dot == std::string_view::npos ? name : name.substr(dot + 1);
  if (ext.empty()) return std::string(name);
  return strings::replaceAll(name, "." + std::string(ext), "");
}

namespace {
std::string fixed(double value, unsigned decimals) {
  // glibc prints the exact binary value, rounded half to even: the rounding the texts need.
  int n = std::snprintf(nullptr, 0, "%.*f", static_cast<int>(decimals), value);
  std::string out(static_cast<size_t>(n), '\0');
  std::snprintf(out.data(), out.size() + 1, "%.*f", static_cast<int>(decimals), value);
  return out;
}
}  // namespace

std::string humanizer(double size, std::string_view sizeText, bool mostrarbytes) {
  constexpr double kb = 1024.0, mb = kb * 1024, gb = mb * 1024;
  if (size < kb) return std::string(sizeText) + " bytes";
  std::string out;
  if (size < mb)
    out = fixed(size / kb, 2) + " Kb";
  else if (size < gb)
    out = fixed(size / mb, 2) + " Mb";
  else
    out = fixed(size / gb, 2) + " Gb";
  if (mostrarbytes) out += " (" + std::string(sizeText) + " bytes)";
  return out;
}

std::string formatWithCommas(double value, std::string_view sepmil, std::string_view sepdec,
                             unsigned decimals) {
  std::string digits = fixed(value, decimals);
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
  size_t begin = digits[0] == '-' ? 1 : 0;
  size_t point = digits.find('.');
  size_t intEnd = point == std::string::npos ? digits.size() : point;
  std::string grouped = digits.substr(0, begin);
  for (size_t i = begin; i < intEnd; ++i) {
    if (i > begin && (intEnd - i) % 3 == 0) grouped += '#';
    grouped += digits[i];
  }
  std::string out = grouped;
  if (point != std::string::npos) out += std::string(sepdec) + digits.substr(point + 1);
  return strings::replaceAll(out, "#", sepmil);
}

namespace {
bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}
}  // namespace

std::optional<double> parseDecimal(std::string_view text) {
  text = stripText(text);
  bool negative = false;
  std::string_view body = text;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  if (equalsNoCase(body, "inf") || equalsNoCase(body, "infinity"))
    return negative ? -INFINITY : INFINITY;
  if (equalsNoCase(body, "nan")) return NAN;
  // digits [. digits] [e [sign] digits], with at least one digit before the exponent
  size_t i = 0, mantissaDigits = 0;
  while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) ++i, ++mantissaDigits;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return std::nullopt;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) ++i, ++expDigits;
    if (expDigits == 0) return std::nullopt;
  }
  if (i != body.size()) return std::nullopt;
  std::string copy(text);
  return std::strtod(copy.c_str(), nullptr);
}

std::optional<unsigned> parseDecimalsCount(std::string_view text) {
  unsigned n = 0;
  if (text.empty() || text.size() > 6) return std::nullopt;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

std::string devLikes(long double count, std::string_view sepa) {
  if (count <= 0) return "";
  if (count <= 10) return std::string(sepa) + "<10";
  if (count <= 20) return std::string(sepa) + "<20";
  return std::string(sepa) + formatWithCommas(static_cast<double>(count), ".", ",", 0);
}

std::string commafy(std::string_view s) {
  // Groups whole characters, as the text is a sequence of characters.
  std::string out;
  size_t left = utf8::count(s);
  for (size_t at = 0; at < s.size(); --left) {
    if (at > 0 && left % 3 == 0) out += '#';
    size_t size = utf8::offset(s.substr(at), 1);
    out.append(s.substr(at, size));
    at += size;
  }
  return out;
}

std::string nunmes(std::string_view cmes) {
  static constexpr std::array<std::string_view, 12> months = {
      "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
  for (size_t i = 0; i < months.size(); ++i) {
    if (months[i] == cmes) {
      char buf[3] = {static_cast<char>('0' + (i + 1) / 10), static_cast<char>('0' + (i + 1) % 10), 0};
      return buf;
    }
  }
  return "01";
}

namespace {
std::optional<std::string> strftimeText(const char* format, const std::tm& t) {
  char buf[128];
  size_t n = std::strftime(buf, sizeof buf, format, &t);
  if (n == 0) return std::nullopt;
  return std::string(buf, n);
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
long daysFromCivil(long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

long dayNumber(const std::tm& t) {
  return daysFromCivil(t.tm_year + 1900L, static_cast<unsigned>(t.tm_mon + 1), static_cast<unsigned>(t.tm_mday));
}

// A whole number of the digits in `text`, all of them ASCII digits; -1 otherwise.
int digitsValue(std::string_view text) {
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return text.empty() ? -1 : n;
}

bool inRange(const std::tm& t) {
  return t.tm_mon >= 0 && t.tm_mon <= 11 && t.tm_mday >= 1 && t.tm_mday <= 31 && t.tm_hour >= 0 &&
         t.tm_hour <= 23 && t.tm_min >= 0 && t.tm_min <= 59 && t.tm_sec >= 0 && t.tm_sec <= 61 &&
         t.tm_wday >= 0 && t.tm_wday <= 6 && t.tm_yday >= 0 && t.tm_yday <= 365;
}
}  // namespace

int daysInMonth(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

std::tm brokenDownTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  long days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  t.tm_wday = static_cast<int>(((days + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
  t.tm_yday = static_cast<int>(days - daysFromCivil(year, 1, 1));
  t.tm_isdst = -1;
  return t;
}

std::optional<std::tm> readDate(std::string_view text) {
  size_t first = text.find('-'), second = first == std::string_view::npos ? first : text.find('-', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  std::string_view d = text.substr(0, first), m = text.substr(first + 1, second - first - 1), y = text.substr(second + 1);
  if (d.size() == 2 && d[0] == ' ') d.remove_prefix(1);  // "%d" also takes a blank and one digit
  if (d.size() > 2 || m.size() > 2 || y.size() != 4) return std::nullopt;
  int day = digitsValue(d), month = digitsValue(m), year = digitsValue(y);
  if (day < 1 || month < 1 || month > 12 || year < 1) return std::nullopt;
  if (d.size() == 2 && d[0] == '3' && d[1] > '1') return std::nullopt;
  if (day > daysInMonth(year, month)) return std::nullopt;
  return brokenDownTime(year, month, day);
}

std::optional<std::string> formateafecha(const std::tm& lafecha, const std::tm& now,
                                         std::string_view sepa, bool corta, bool hora,
                                         const Translate& tr) {
  if (!inRange(lafecha) || !inRange(now)) return std::nullopt;
  auto day = strftimeText("%d", lafecha), month = strftimeText("%B", lafecha);
  auto year = strftimeText("%Y", lafecha), weekday = strftimeText("%A", lafecha);
  auto thisYear = strftimeText("%Y", now);
  if (!day || !month || !year || !weekday || !thisYear) return std::nullopt;
  if (lafecha.tm_year + 1900L < 2009) return " ";

  long diff = dayNumber(now) - dayNumber(lafecha);
  std::string label = tr(*weekday);
  if (diff == 0)
    label = tr("Today") + " " + label;
  else if (diff == 1)
    label = tr("Yesterday") + " " + label;

  std::string time;
  if (hora) {
    auto hm = strftimeText("%H:%M", lafecha);
    if (!hm) return std::nullopt;
    time = " " + *hm;
  }
  std::string sep(sepa);
  if (corta) {
    std::string out = label + ", " + *day + sep + tr(*month);
    if (*year != *thisYear) out += sep + *year;
    return out + time;
  }
  return tr(label) + ", " + *day + sep + tr(*month) + sep + *year + time;
}

}  // namespace kvz
