// The regional settings every text of the program is formatted with: decimal separator,
// short date and long time. Read once from the process locale; tests build one explicitly.
#pragma once

#include <array>
#include <string>

namespace tessaly {

struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

struct ClockTime {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

class Locale {
 public:
  // English (US) conventions with a four-digit year: 12/31/1999 11:59:58 PM.
  Locale();

  // The conventions of LC_NUMERIC and LC_TIME as the process has them set.
  static Locale FromProcess();

  char decimalSeparator = '.';
  char thousandSeparator = ',';
  // strftime-style patterns; only numeric fields, %p and literal text are used. A
  // two-digit year (%y) is always shown with four digits, so no date loses its century.
  std::string shortDatePattern = "%m/%d/%Y";
  std::string longTimePattern = "%I:%M:%S %p";
  std::string amText = "AM";
  std::string pmText = "PM";
  std::string currencySymbol = "$";
  // The encoding of the process's text (nl_langinfo(CODESET)): command-line text and
  // messages to the terminal are in it.
  std::string codeset = "UTF-8";
  std::array<std::string, 12> shortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> longMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                                                "July",    "August",   "September", "October", "November", "December"};

  // The character between the fields of shortDatePattern ('/' when it has none).
  char DateSeparator() const;
  // The character between the fields of longTimePattern (':' when it has none).
  char TimeSeparator() const;

  void SetShortDatePattern(std::string pattern);

  std::string FormatDate(double dateTime) const;
  // The long time; a non-zero millisecond part follows the seconds as ".zzz".
  std::string FormatTime(double dateTime) const;
  // Short date, then the long time unless the value is exactly midnight.
  std::string FormatDateTime(double dateTime) const;

 private:
  std::string Format(const std::string& pattern, const CalendarDate& date, const ClockTime& time) const;
};

// The value in decimal with at least `digits` digits (leading zeros), after a "-" for a
// negative value: what printf's "%.*d" gives, without its cost per number.
std::string ZeroPadded(int value, int digits);

// Splits a date-time (days since 1899-12-30, time as fraction) into its parts; the time
// of day is rounded to the millisecond, as the fraction's absolute value.
CalendarDate DateOf(double dateTime);
ClockTime TimeOf(double dateTime);

}  // namespace tessaly
