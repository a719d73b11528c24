/*
 * Checks the day-first stamp in both directions: parseStamp turns text into a count of seconds, or
 * nullopt when the text is no real date and time, and formatStamp writes a std::tm as text. The
 * parsing tests compare stamps with each other and pin no absolute count.
 */
#include <gtest/gtest.h>

#include "stamp.hpp"

using namespace kvz;

TEST(ParseStamp, WholeFormatOnly) {
  ASSERT_TRUE(parseStamp("05-03-2024 17:42:09"));
  EXPECT_EQ(*parseStamp("05-03-2024 17:42:10") - *parseStamp("05-03-2024 17:42:09"), 1);
  EXPECT_EQ(*parseStamp("5-3-2024 17:42:09"), *parseStamp("05-03-2024 17:42:09"));
  EXPECT_EQ(*parseStamp("29-02-2024 00:00:00") + 86400, *parseStamp("01-03-2024 00:00:00"));
  ASSERT_TRUE(parseStamp("01-01-2099 00:00:00"));  // past January 2038, also on 32-bit receivers
  EXPECT_GT(*parseStamp("01-01-2099 00:00:00"), *parseStamp("31-12-2037 23:59:59"));
  // Nothing may stand before or after the stamp, not even a line feed, and a day the month does
  // not have is refused rather than carried into the next month.
  for (const char* bad : {"", "05-03-2024", "05-03-2024 17:42:09\n", " 05-03-2024 17:42:09", "05-03-24 17:42:09",
                          "2024-03-05 17:42:09", "31-02-2024 10:00:00", "29-02-2023 10:00:00", "05-13-2024 10:00:00",
                          "05-03-2024 24:00:00", "05-03-2024 10:60:00", "05/03/2024 10:00:00"})
    EXPECT_EQ(parseStamp(bad), std::nullopt) << bad;
}

TEST(ParseStamp, LeapDayByTheGregorianRule) {
  // Century years are leap years only when they divide by 400.
  for (const char* year : {"1900", "2000", "2100"}) {
    // Both neighbours of the leap day are parsed, so their distance shows whether it exists:
    // 172800 seconds in 2000, 86400 in 1900 and 2100.
    auto feb28 = parseStamp(std::string("28-02-") + year + " 00:00:00");
    auto mar1 = parseStamp(std::string("01-03-") + year + " 00:00:00");
    ASSERT_TRUE(feb28 && mar1) << year;
    auto feb29 = parseStamp(std::string("29-02-") + year + " 00:00:00");
    bool leap = std::string(year) == "2000";
    EXPECT_EQ(*mar1 - *feb28, leap ? 2 * 86400 : 86400) << year;
    EXPECT_EQ(feb29.has_value(), leap) << year;
    if (leap) {
      EXPECT_EQ(*feb29 + 86400, *mar1);
    }
  }
}

TEST(FormatStamp, DayFirstWithSeconds) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so 124 and 2 mean March 2024.
  t.tm_year = 124, t.tm_mon = 2, t.tm_mday = 5, t.tm_hour = 7, t.tm_min = 4, t.tm_sec = 9;
  EXPECT_EQ(formatStamp(t), "05-03-2024 07:04:09");
}
