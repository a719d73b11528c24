// The update stamp "%d-%m-%Y %H:%M:%S": what it accepts is a real date and time, and the time it
// gives is that date and time. Local time is UTC here, so that every stamp names one instant.
#include <cstdlib>
#include <ctime>

#include "check.hpp"
#include "stamp.hpp"

namespace {

struct Fields {
  int day, month, year, hour, minute, second;
};

// Whether the date exists in the proleptic Gregorian calendar, asked of the C library.
bool realDate(const Fields& f) {
  if (f.month < 1 || f.month > 12 || f.day < 1) return false;
  std::tm t{};
  t.tm_year = f.year - 1900;
  t.tm_mon = f.month - 1;
  t.tm_mday = f.day;
  t.tm_hour = 12;
  std::time_t s = timegm(&t);
  std::tm back{};
  gmtime_r(&s, &back);
  return back.tm_mday == f.day && back.tm_mon == f.month - 1 && back.tm_year == f.year - 1900;
}

// Whether the fields are a real date and a time of day the stamp takes (seconds up to 61).
bool realStamp(const Fields& f) { return realDate(f) && f.hour <= 23 && f.minute <= 59 && f.second <= 61; }

std::string stampText(const Fields& f) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d %02d:%02d:%02d", f.day, f.month, f.year, f.hour, f.minute,
                f.second);
  return buf;
}

void checkAccepted(const Fields& f, std::time_t got) {
  if (f.second > 59) return;  // a leap second runs into the next minute
  std::tm t{};
  gmtime_r(&got, &t);
  FUZZ_CHECK(t.tm_mday == f.day && t.tm_mon + 1 == f.month && t.tm_year + 1900 == f.year && t.tm_hour == f.hour &&
             t.tm_min == f.minute && t.tm_sec == f.second);
  if (f.year >= 1000) FUZZ_CHECK(kvz::parseStamp(kvz::formatStamp(t)) == got);  // %Y pads no shorter year
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("TZ", "UTC", 1);
  tzset();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input = fuzz::bytes(data, size);
  // Any text: what is accepted is a stamp of digits and its separators, read back unchanged.
  if (auto got = kvz::parseStamp(input)) {
    Fields f{};
    int end = 0;
    std::string text(input);
    FUZZ_CHECK(text.find_first_not_of("0123456789-: ") == std::string::npos);
    FUZZ_CHECK(std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%n", &f.day, &f.month, &f.year, &f.hour, &f.minute,
                           &f.second, &end) == 6 &&
               end == int(text.size()));
    FUZZ_CHECK(realStamp(f));
    checkAccepted(f, *got);
  }
  // Six numbers of the input as a stamp in the stored form: read exactly when the date exists.
  if (size >= 7) {
    Fields f{data[0] % 34, data[1] % 15, (data[2] << 8 | data[3]) % 10000, data[4] % 26, data[5] % 62,
             data[6] % 64};
    auto got = kvz::parseStamp(stampText(f));
    FUZZ_CHECK(got.has_value() == realStamp(f));
    if (got) checkAccepted(f, *got);
  }
  return 0;
}
