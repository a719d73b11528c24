// Display formatting shared by the screens of the downloads module. No Python types here.
#pragma once
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kvz {

using Translate = std::function<std::string(const std::string&)>;

// File name without its extension: every "." + extension removed; unchanged when it ends in ".".
std::string quitaextension(std::string_view name);

// Byte count as a size text; `sizeText` is the count as the caller writes it ("1023", "1023.5").
std::string humanizer(double size, std::string_view sizeText, bool mostrarbytes);

// Fixed-point text of `value` with `decimals` decimals, correctly rounded, grouped by three with
// `sepmil` and `sepdec` before the decimals (the grouping marks are swapped in through "#").
std::string formatWithCommas(double value, std::string_view sepmil, std::string_view sepdec,
                             unsigned decimals);

// Reads a number the way the server and callers write it: blanks around, sign, digits with an
// optional point and exponent, or inf/infinity/nan. Nothing for any other text.
std::optional<double> parseDecimal(std::string_view text);

// Whole non-negative number written with digits only (a decimals count); nothing otherwise.
std::optional<unsigned> parseDecimalsCount(std::string_view text);

// Likes label of a count: "" for 0 or less, "<10", "<20", else the count grouped by thousands.
std::string devLikes(long double count, std::string_view sepa);

// "#" inserted between groups of three characters counted from the right.
std::string commafy(std::string_view s);

// Two-digit month number of an English month abbreviation (already lower-cased); "01" otherwise.
std::string nunmes(std::string_view cmes);

// Days of the month `month` (1..12) of the Gregorian year `year`.
int daysInMonth(int year, int month);

// A date and time of the Gregorian calendar (month 1..12) as the C library's broken-down time:
// the weekday and the day of the year worked out, daylight saving time left for it to find out.
std::tm brokenDownTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// A date as the server writes it, "%d-%m-%Y", read as the interpreter's strptime reads such
// a text made of ASCII characters: the day as one or two digits or a blank and one digit, the
// month as one or two digits, the year as four digits, and a day that exists. Nothing otherwise;
// a text with other characters is left to the interpreter, whose digits are not only ASCII ones.
std::optional<std::tm> readDate(std::string_view text);

// Date label of `lafecha` against the current local time `now`; nothing when the date cannot be
// formatted. `tr` translates the weekday and month names and "Today"/"Yesterday".
std::optional<std::string> formateafecha(const std::tm& lafecha, const std::tm& now,
                                         std::string_view sepa, bool corta, bool hora,
                                         const Translate& tr);

}  // namespace kvz
