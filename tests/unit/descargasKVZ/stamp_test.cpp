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
  for (const char* bad : {"", "05-03-2024", "05-03-2024 17:42:09\n", " 05-03-2024 17:42:09", "05-03-24 17:42:09",
                          "2024-03-05 17:42:09", "31-02-2024 10:00:00", "29-02-2023 10:00:00", "05-13-2024 10:00:00",
                          "05-03-2024 24:00:00", "05-03-2024 10:60:00", "05/03/2024 10:00:00"})
    EXPECT_EQ(parseStamp(bad), std::nullopt) << bad;
}

TEST(FormatStamp, DayFirstWithSeconds) {
  std::tm t{};
  t.tm_year = 124, t.tm_mon = 2, t.tm_mday = 5, t.tm_hour = 7, t.tm_min = 4, t.tm_sec = 9;
  EXPECT_EQ(formatStamp(t), "05-03-2024 07:04:09");
}
