#include "stamp.hpp"

#include "format.hpp"

namespace kvz {

namespace {
// Reads 1..maxDigits digits (exactly `maxDigits` when `exact`).
bool number(std::string_view& s, int maxDigits, bool exact, int& out) {
  int n = 0, digits = 0;
  while (digits < maxDigits && !s.empty() && s[0] >= '0' && s[0] <= '9') {
    n = n * 10 + (s[0] - '0');
    s.remove_prefix(1);
    ++digits;
  }
  out = n;
  return exact ? digits == maxDigits : digits > 0;
}

bool literal(std::string_view& s, char c) {
  if (s.empty() || s[0] != c) return false;
  s.remove_prefix(1);
  return true;
}

}  // namespace

std::optional<std::time_t> parseStamp(std::string_view s) {
  int day, month, year, hour, minute, second;
  bool ok = number(s, 2, false, day) && literal(s, '-') && number(s, 2, false, month) && literal(s, '-') &&
            number(s, 4, true, year) && literal(s, ' ') && number(s, 2, false, hour) && literal(s, ':') &&
            number(s, 2, false, minute) && literal(s, ':') && number(s, 2, false, second) && s.empty();
  if (!ok || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
      minute > 59 || second > 61)
    return std::nullopt;
  std::tm t = brokenDownTime(year, month, day, hour, minute, second);
  std::time_t seconds = std::mktime(&t);
  if (seconds == static_cast<std::time_t>(-1) && !(year == 1969 && month == 12 && day == 31)) return std::nullopt;
  return seconds;
}

std::string formatStamp(const std::tm& t) {
  char buf[64];
  size_t n = std::strftime(buf, sizeof buf, "%d-%m-%Y %H:%M:%S", &t);
  return std::string(buf, n);
}

}  // namespace kvz
