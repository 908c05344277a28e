/*
 * Reads a cell's date or time text back into its parts using the locale's short date and long time
 * patterns. It then writes those parts as ISO 8601 text, or as a day count from 1899-12-30 plus
 * the time as a fraction of a day. ReadDateTimeText tries the patterns through Match, which fills
 * a Fields record, and Checked turns that record into validated DateTimeParts. PartsForField
 * narrows the parts to what a Date, Time or other field type holds before IsoDateTime or
 * DateTimeValue formats them.
 */
#include "export/iso_date.h"

#include <cctype>
#include <string>

#include "reader/table_format.h"

namespace tessaly {

namespace {

// The defaults are the day 1899-12-30 at midnight, so a time-only text keeps that date. An hour of
// -1 marks a pattern that set no 24-hour field.
struct Fields {
  long year = 1899;
  int month = 12;
  int day = 30;
  int hour = -1;  // 24-hour clock; -1 until read
  int hour12 = -1;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  int pm = -1;  // -1 no %p, 0 AM, 1 PM
};

bool IsLeap(long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(long year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Reads at most maxDigits digits and stops at the first non-digit, leaving `at` just after the
// digits read. No digit at all means failure.
bool ReadNumber(std::string_view text, std::size_t& at, int maxDigits, bool allowSign, long& value) {
  bool negative = false;
  if (allowSign && at < text.size() && text[at] == '-') {
    negative = true;
    ++at;
  }
  const std::size_t start = at;
  long number = 0;
  while (at < text.size() && at - start < static_cast<std::size_t>(maxDigits) &&
         std::isdigit(static_cast<unsigned char>(text[at]))) {
    number = number * 10 + (text[at] - '0');
    ++at;
  }
  if (at == start) return false;
  value = negative ? -number : number;
  return true;
}

bool MatchesWord(std::string_view text, std::size_t at, const std::string& word) {
  // Needs word.size() characters left after `at`. An empty locale word never matches, so %p then
  // fails.
  if (word.empty() || text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[at + i])) != std::toupper(static_cast<unsigned char>(word[i])))
      return false;
  return true;
}

// The ".zzz" the cell text puts after the seconds when the milliseconds are not zero.
bool ReadMilliseconds(std::string_view text, std::size_t& at, int& millisecond) {
  // Text without a '.' followed by a digit has no milliseconds and still succeeds. Once a digit
  // follows, exactly three digits are required: "12:30:45.5" fails, while "12:30:45.500" gives
  // 500.
  if (at + 1 >= text.size() || text[at] != '.' || !std::isdigit(static_cast<unsigned char>(text[at + 1]))) return true;
  ++at;
  long value = 0;
  const std::size_t start = at;
  if (!ReadNumber(text, at, 3, false, value) || at - start != 3) return false;
  millisecond = static_cast<int>(value);
  return true;
}

// Matches the whole pattern at `at`; numeric fields read up to their printed width.
bool Match(std::string_view text, std::size_t& at, const std::string& pattern, const Locale& locale, Fields& f) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%' || i + 1 == pattern.size()) {
      if (at >= text.size() || text[at] != pattern[i]) return false;
      ++at;
      continue;
    }
    long v = 0;
    switch (pattern[++i]) {
      case 'd':
      case 'e':
        if (!ReadNumber(text, at, 2, false, v)) return false;
        f.day = static_cast<int>(v);
        break;
      case 'm':
        if (!ReadNumber(text, at, 2, false, v)) return false;
        f.month = static_cast<int>(v);
        break;
      case 'Y':
      case 'y':
        // The year takes up to nine digits and a sign for both codes, so "%y" reads "24" as year
        // 24, not 2024.
        if (!ReadNumber(text, at, 9, true, v)) return false;
        f.year = v;
        break;
      case 'H':
      case 'k':
        if (!ReadNumber(text, at, 2, false, v)) return false;
        f.hour = static_cast<int>(v);
        break;
      case 'I':
      case 'l':
        if (!ReadNumber(text, at, 2, false, v)) return false;
        f.hour12 = static_cast<int>(v);
        break;
      case 'M':
        if (!ReadNumber(text, at, 2, false, v)) return false;
        f.minute = static_cast<int>(v);
        break;
      case 'S':
        if (!ReadNumber(text, at, 2, false, v)) return false;
        f.second = static_cast<int>(v);
        if (!ReadMilliseconds(text, at, f.millisecond)) return false;
        break;
      case 'p':
        if (MatchesWord(text, at, locale.amText)) {
          f.pm = 0;
          at += locale.amText.size();
        } else if (MatchesWord(text, at, locale.pmText)) {
          f.pm = 1;
          at += locale.pmText.size();
        } else
          return false;
        break;
      case 'T':
        // The codes %T, %R, %F and %D expand recursively into their component fields, sharing `at`
        // and the Fields record.
        if (!Match(text, at, "%H:%M:%S", locale, f)) return false;
        break;
      case 'R':
        if (!Match(text, at, "%H:%M", locale, f)) return false;
        break;
      case 'F':
        if (!Match(text, at, "%Y-%m-%d", locale, f)) return false;
        break;
      case 'D':
        if (!Match(text, at, "%m/%d/%Y", locale, f)) return false;
        break;
      case '%':
        if (at >= text.size() || text[at] != '%') return false;
        ++at;
        break;
      // Any other conversion code fails the whole pattern, so a locale pattern using one matches
      // no text.
      default: return false;
    }
  }
  return true;
}

bool MatchAll(std::string_view text, const std::string& pattern, const Locale& locale, Fields& f) {
  std::size_t at = 0;
  return Match(text, at, pattern, locale, f) && at == text.size();
}

// Resolves the 12-hour clock and checks that the day and time exist.
std::optional<DateTimeParts> Checked(const Fields& f, bool hasDate, bool hasTime) {
  DateTimeParts parts;
  parts.hasDate = hasDate;
  parts.hasTime = hasTime;
  if (f.month < 1 || f.month > 12 || f.day < 1 || f.day > DaysInMonth(f.year, f.month)) return std::nullopt;
  if (f.year < -99999999 || f.year > 99999999) return std::nullopt;
  parts.date = {static_cast<int>(f.year), f.month, f.day};
  if (!hasTime) return parts;
  int hour = f.hour;
  if (f.hour12 >= 0) {
    if (f.hour12 < 1 || f.hour12 > 12) return std::nullopt;
    // On the 12-hour clock, 12 AM becomes 0, 12 PM becomes 12 and 3 PM becomes 15. Without %p (pm
    // is -1) the value is taken as AM. A 24-hour value below 12 with PM also moves up by 12.
    hour = f.hour12 % 12 + (f.pm == 1 ? 12 : 0);
  } else if (f.pm == 1 && hour >= 0 && hour < 12) {
    hour += 12;
  }
  // A time pattern that reads no hour leaves -1 and fails here. Minutes and seconds need no lower
  // bound because they are read without a sign.
  if (hour < 0 || hour > 23 || f.minute > 59 || f.second > 59) return std::nullopt;
  parts.time = {hour, f.minute, f.second, f.millisecond};
  return parts;
}

}  // namespace

std::optional<DateTimeParts> ReadDateTimeText(std::string_view text, const Locale& locale) {
  const std::string& date = locale.shortDatePattern;
  const std::string& time = locale.longTimePattern;
  Fields f;
  if (MatchAll(text, date + " " + time, locale, f)) return Checked(f, true, true);
  // Fields is reset between tries because a failed match may already have filled some of its
  // fields.
  f = Fields{};
  if (MatchAll(text, date, locale, f)) return Checked(f, true, false);
  f = Fields{};
  if (MatchAll(text, time, locale, f)) return Checked(f, false, true);
  return std::nullopt;
}

std::string IsoDateText(const CalendarDate& date, char separator) {
  return ZeroPadded(date.year, 4) + separator + ZeroPadded(date.month, 2) + separator + ZeroPadded(date.day, 2);
}

std::string IsoTimeText(const ClockTime& time) {
  return ZeroPadded(time.hour, 2) + ':' + ZeroPadded(time.minute, 2) + ':' + ZeroPadded(time.second, 2);
}

std::string IsoTimeWithMilliseconds(const ClockTime& time) {
  std::string text = IsoTimeText(time);
  if (time.millisecond != 0) text += '.' + ZeroPadded(time.millisecond, 3);
  return text;
}

DateTimeParts PartsForField(DateTimeParts parts, int typeCode) {
  if (typeCode == field_type::Time) {
    // A Time field always gets a time, so a date-only text becomes midnight. Every other type gets
    // a date, and Date fields drop the time.
    if (!parts.hasTime) parts.time = {};
    parts.hasDate = false;
    parts.hasTime = true;
  } else {
    parts.hasDate = true;
    if (typeCode == field_type::Date) parts.hasTime = false;
  }
  return parts;
}

std::string IsoDateTime(const DateTimeParts& parts) {
  const ClockTime& t = parts.time;
  // The time part always carries three millisecond digits and a 'Z': 14:05:09 with 7 ms gives
  // "T14:05:09.007Z".
  const std::string clock = 'T' + IsoTimeText(t) + '.' + ZeroPadded(t.millisecond, 3) + 'Z';
  if (!parts.hasTime) return IsoDateText(parts.date);
  if (!parts.hasDate) return clock;
  return IsoDateText(parts.date) + clock;
}

double TimeFraction(const ClockTime& time) {
  return (time.hour * 3600000.0 + time.minute * 60000.0 + time.second * 1000.0 + time.millisecond) / 86400000.0;
}

// Counts days from 1970-01-01 on the proleptic Gregorian calendar, using March-based years grouped
// in 400-year eras. 1970-01-01 gives 0, and 1899-12-30 gives -25569.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

double DateTimeValue(const DateTimeParts& parts) {
  const auto days = static_cast<double>(DaysFromCivil(parts.date.year, parts.date.month, parts.date.day) -
                                        DaysFromCivil(1899, 12, 30));
  const double fraction = parts.hasTime ? TimeFraction(parts.time) : 0.0;
  // Before the base day the fraction is subtracted, so the sign covers the whole value: 1899-12-29
  // 06:00 gives -1.25, not -0.75.
  return days < 0 ? days - fraction : days + fraction;
}

}  // namespace tessaly
