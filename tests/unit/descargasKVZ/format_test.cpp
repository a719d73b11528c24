#include <gtest/gtest.h>

#include <cmath>

#include "format.hpp"

using namespace kvz;

TEST(Quitaextension, RemovesEveryOccurrenceOfTheExtension) {
  struct Case { const char* name; const char* want; };
  const Case cases[] = {
      {"skin-pack_1.0_all.ipk", "skin-pack_1.0_all"}, {"picons.tar.gz", "picons.tar"},
      {"x.gz.y.gz", "x.y"}, {"a.de.defg.de", "afg"}, {".bashrc", ""}, {"readme", "readme"},
      {"name.", "name."}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(quitaextension(c.name), c.want) << c.name;
}

TEST(Humanizer, BandsAndRounding) {
  struct Case { double size; const char* text; bool bytes; const char* want; };
  const Case cases[] = {
      {1, "1", false, "1 bytes"},
      {1023, "1023", false, "1023 bytes"},
      {1023.5, "1023.5", false, "1023.5 bytes"},
      {-5, "-5", false, "-5 bytes"},
      {0, "0", true, "0 bytes"},                       // first band never shows the count twice
      {1024, "1024", false, "1.00 Kb"},
      {1536, "1536", true, "1.50 Kb (1536 bytes)"},
      {1048575, "1048575", false, "1024.00 Kb"},       // band chosen before rounding
      {1048576, "1048576", false, "1.00 Mb"},
      {1073741823, "1073741823", false, "1024.00 Mb"},
      {1073741824, "1073741824", false, "1.00 Gb"},
      {1024 * 1.125, "1152", false, "1.12 Kb"},        // exact tie goes to the even digit
  };
  for (const auto& c : cases) EXPECT_EQ(humanizer(c.size, c.text, c.bytes), c.want) << c.text;
}

TEST(FormatWithCommas, GroupsAndSeparators) {
  struct Case { double value; const char* mil; const char* dec; unsigned n; const char* want; };
  const Case cases[] = {
      {1234, ".", ",", 0, "1.234"},
      {999, ".", ",", 0, "999"},
      {-1234, ".", ",", 0, "-1.234"},
      {1234567, ".", ",", 0, "1.234.567"},
      {1234.5, ".", ",", 2, "1.234,50"},
      {1234.567, ",", ".", 2, "1,234.57"},
      {1234.5, " ", ",", 1, "1 234,5"},
      {1234.5, ".", "#", 2, "1.234.50"},   // a "#" decimal mark becomes the thousands mark
      {1234.5, "#", ",", 2, "1#234,50"},
      {0.5, ".", ",", 0, "0"},             // ties to even
      {1.5, ".", ",", 0, "2"},
      {2.5, ".", ",", 0, "2"},
      {-0.2, ".", ",", 0, "-0"},
      {INFINITY, ".", ",", 0, "inf"},
      {NAN, ".", ",", 2, "nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatWithCommas(c.value, c.mil, c.dec, c.n), c.want) << c.value;
}

TEST(ParseDecimal, AcceptsNumbersOnly) {
  EXPECT_EQ(parseDecimal(" 12 "), 12.0);
  EXPECT_EQ(parseDecimal("1e3"), 1000.0);
  EXPECT_EQ(parseDecimal("-1.5E-1"), -0.15);
  EXPECT_EQ(parseDecimal(".5"), 0.5);
  EXPECT_EQ(parseDecimal("5."), 5.0);
  EXPECT_TRUE(std::isinf(*parseDecimal("-Infinity")));
  EXPECT_TRUE(std::isnan(*parseDecimal("nan")));
  for (const char* bad : {"", "abc", "1,5", "1e", ".", "0x10", "1 2", "1_000", "--1"})
    EXPECT_EQ(parseDecimal(bad), std::nullopt) << bad;
  EXPECT_EQ(parseDecimalsCount("2"), 2u);
  for (const char* bad : {"-1", "", "2.0", "+2", " 2", "True"})
    EXPECT_EQ(parseDecimalsCount(bad), std::nullopt) << bad;
}

TEST(DevLikes, Bands) {
  struct Case { long double count; const char* want; };
  const Case cases[] = {{0, ""}, {-3, ""}, {1, " | <10"}, {10, " | <10"}, {11, " | <20"},
                        {20, " | <20"}, {21, " | 21"}, {1500, " | 1.500"}};
  for (const auto& c : cases) EXPECT_EQ(devLikes(c.count, " | "), c.want) << static_cast<double>(c.count);
  EXPECT_EQ(devLikes(7, ""), "<10");
}

TEST(Commafy, GroupsCharactersFromTheRight) {
  EXPECT_EQ(commafy(""), "");
  EXPECT_EQ(commafy("123"), "123");
  EXPECT_EQ(commafy("1234"), "1#234");
  EXPECT_EQ(commafy("1234567"), "1#234#567");
  EXPECT_EQ(commafy("\xc3\xa9" "bcd"), "\xc3\xa9#bcd");  // counts characters, not bytes
}

TEST(Nunmes, MonthNumbers) {
  EXPECT_EQ(nunmes("mar"), "03");
  EXPECT_EQ(nunmes("dec"), "12");
  EXPECT_EQ(nunmes("march"), "01");
  EXPECT_EQ(nunmes(" mar"), "01");
  EXPECT_EQ(nunmes(""), "01");
}

namespace {
std::tm date(int y, int m, int d, int hh = 0, int mm = 0) { return brokenDownTime(y, m, d, hh, mm); }
std::string same(const std::string& s) { return s; }
}  // namespace

TEST(Formateafecha, ShortAndLongLabels) {
  const std::tm now = date(2024, 3, 5, 9, 0);  // Tuesday
  struct Case { std::tm day; const char* sepa; bool hora; const char* shortForm; const char* longForm; };
  const Case cases[] = {
      {date(2024, 3, 5), "/", false, "Today Tuesday, 05/March", "Today Tuesday, 05/March/2024"},
      {date(2024, 3, 4), "/", false, "Yesterday Monday, 04/March", "Yesterday Monday, 04/March/2024"},
      {date(2024, 3, 1), "/", false, "Friday, 01/March", "Friday, 01/March/2024"},
      {date(2023, 12, 31), "/", false, "Sunday, 31/December/2023", "Sunday, 31/December/2023"},
      {date(2024, 3, 1, 14, 30), "/", true, "Friday, 01/March 14:30", "Friday, 01/March/2024 14:30"},
      {date(2024, 3, 1), "-", false, "Friday, 01-March", "Friday, 01-March-2024"},
      {date(2009, 1, 1), "/", false, "Thursday, 01/January/2009", "Thursday, 01/January/2009"},
      {date(2008, 12, 31), "/", false, " ", " "},
      {date(2008, 6, 15), "/", false, " ", " "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formateafecha(c.day, now, c.sepa, true, c.hora, same), c.shortForm);
    EXPECT_EQ(formateafecha(c.day, now, c.sepa, false, c.hora, same), c.longForm);
  }
}

TEST(Formateafecha, YesterdayAcrossMonthAndYearEnds) {
  EXPECT_EQ(formateafecha(date(2024, 2, 29), date(2024, 3, 1), "/", true, false, same),
            "Yesterday Thursday, 29/February");
  EXPECT_EQ(formateafecha(date(2023, 12, 31), date(2024, 1, 1), "/", true, false, same),
            "Yesterday Sunday, 31/December/2023");
  EXPECT_EQ(formateafecha(date(2024, 3, 3), date(2024, 3, 5), "/", true, false, same),
            "Sunday, 03/March");  // two days back: the weekday alone
}

TEST(Formateafecha, TranslatesNamesAndTheLongLabelOnce) {
  std::vector<std::string> asked;
  Translate tr = [&](const std::string& s) { asked.push_back(s); return "<" + s + ">"; };
  const std::tm now = date(2024, 3, 5);
  EXPECT_EQ(formateafecha(date(2024, 3, 5), now, "/", true, false, tr), "<Today> <Tuesday>, 05/<March>");
  EXPECT_EQ(formateafecha(date(2024, 3, 5), now, "/", false, false, tr),
            "<<Today> <Tuesday>>, 05/<March>/2024");
}

TEST(Formateafecha, RefusesOutOfRangeDates) {
  std::tm bad = date(2024, 3, 5);
  bad.tm_hour = 24;
  EXPECT_EQ(formateafecha(bad, date(2024, 3, 5), "/", true, false, same), std::nullopt);
}

// The texts as the interpreter's strptime reads them with "%d-%m-%Y". The same texts stand in
// test_browser_rows.py, where the list shows each as the interpreter's own strptime reads it.
TEST(ReadDate, ReadsTheServersDatesAsStrptimeDoes) {
  struct Case { const char* text; int y, m, d, wday, yday; };
  const Case read[] = {
      {"01-02-2024", 2024, 2, 1, 4, 31}, {"1-2-2024", 2024, 2, 1, 4, 31}, {" 1-2-2024", 2024, 2, 1, 4, 31},
      {"29-02-2024", 2024, 2, 29, 4, 59}, {"31-12-2023", 2023, 12, 31, 0, 364}, {"01-02-0999", 999, 2, 1, 5, 31},
      {"15-06-2008", 2008, 6, 15, 0, 166}, {"1-01-1970", 1970, 1, 1, 4, 0},
  };
  for (const auto& c : read) {
    auto got = readDate(c.text);
    ASSERT_TRUE(got) << '"' << c.text << '"';
    EXPECT_EQ(got->tm_year + 1900, c.y) << c.text;
    EXPECT_EQ(got->tm_mon + 1, c.m) << c.text;
    EXPECT_EQ(got->tm_mday, c.d) << c.text;
    EXPECT_EQ(got->tm_wday, c.wday) << c.text;
    EXPECT_EQ(got->tm_yday, c.yday) << c.text;
    EXPECT_EQ(got->tm_hour + got->tm_min + got->tm_sec, 0) << c.text;
  }
  const char* refused[] = {
      "29-02-2023", "31-04-2024", "32-01-2024", "00-01-2024", "01-00-2024", "01-13-2024", "01-02-0000",
      "01-02-20245", "01-02-24", "+1-02-2024", "01-02-2024 ", "1 -02-2024", "01- 2-2024", "001-02-2024",
      "  1-2-2024", "\t1-2-2024", " 0-2-2024", "01-02", "", "01-02-2024-", "0x-02-2024",
  };
  for (const char* text : refused) EXPECT_FALSE(readDate(text)) << '"' << text << '"';
}
