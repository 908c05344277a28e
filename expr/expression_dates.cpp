/*
 * Converts between calendar dates and times and day-number doubles, and reads such values from
 * text. The whole part counts days so that 1970-01-01 is 25569, and the fraction is the time of
 * day. A Scanner walks one text for ReadDate and ReadTime, which take separators, field order,
 * month names and AM/PM words from the Locale; TryReadDateTime and ReadShortDate chain the two.
 * DateTimeFromString instead reads a text against a letter mask by lining up separators position
 * by position. Two-digit years are placed relative to the current year from the system clock.
 */
#include "expr/expression_dates.h"

#include "base/ascii_text.h"

#include <time.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "expr/expression_errors.h"

namespace tessaly {

namespace {

constexpr double kMillisecondsPerDay = 86400000.0;
constexpr std::int64_t kDaysFrom1899To1970 = 25569;

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month must already be 1 to 12; TryEncodeDate checks this before calling.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March so the leap day falls at year end. For 1970-01-01: y = 1969, era
  // 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Returns nothing for a year outside 1 to 9999 or a day the month lacks: 2000-02-29 encodes,
// 1900-02-29 does not.
std::optional<double> TryEncodeDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return std::nullopt;
  return static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                             kDaysFrom1899To1970);
}

std::optional<double> TryEncodeTime(int hour, int minute, int second, int millisecond) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999)
    return std::nullopt;
  // 12:00:00.000 gives 43200000 / 86400000 = 0.5.
  return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond) / kMillisecondsPerDay;
}

int CurrentYear() {
  const time_t now = time(nullptr);
  struct tm parts {};
  localtime_r(&now, &parts);
  return parts.tm_year + 1900;
}

// A year written with at most two digits moves into the hundred years that end
// kTwoDigitYearWindow years from now.
int ExpandTwoDigitYear(int year) {
  // With a base of 1975, 30 first becomes 1930, which is below the base, and so 2030; 80 becomes
  // 1980. The clock is read on every call.
  const int base = CurrentYear() - kTwoDigitYearWindow;
  year += base / 100 * 100;
  if (kTwoDigitYearWindow > 0 && year < base) year += 100;
  return year;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) {
  // Bytes of 0x80 and up count as letters, so month names outside ASCII are read as whole words.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
}

// 1-12 for an English or locale month name, short or long, in any case; 0 otherwise.
int MonthOfName(std::string_view name, const Locale& locale) {
  static constexpr const char* kShort[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                             "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  static constexpr const char* kLong[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                            "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
  const std::string upper = AsciiUpper(name);
  for (int m = 0; m < 12; ++m) {
    // English names are tried alongside the locale's for each month, so "MAR" reads as 3 whatever
    // the locale.
    if (upper == kShort[m] || upper == kLong[m] || upper == AsciiUpper(locale.shortMonthNames[m]) ||
        upper == AsciiUpper(locale.longMonthNames[m]))
      return m + 1;
  }
  return 0;
}

// Reads the text of one field as a non-negative or signed decimal integer.
bool ReadInt(std::string_view text, int& out) {
  if (text.empty()) return false;
  const char* begin = text.data();
  // A leading plus is skipped, and a minus is left to from_chars. "+" alone, "" and "12a" all
  // fail, because begin must differ from end and the whole text must be used.
  if (*begin == '+') ++begin;
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size() && begin != end;
}

int FieldInteger(const std::string& text) {
  int value = 0;
  if (!ReadInt(text, value)) ThrowConvert(expr_messages::Format(expr_messages::kNotAnInteger, text));
  return value;
}

// The order of day, month and year in the short date pattern, such as "MDY".
std::string DateOrder(const std::string& pattern) {
  std::string order;
  // Scans strftime-style codes and keeps the first appearance of each field: "%d.%m.%Y" gives
  // "DMY". %F means year-month-day outright, and anything short of three fields gives "MDY".
  for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    const char code = pattern[++i];
    char field = 0;
    if (code == 'd' || code == 'e') field = 'D';
    if (code == 'm' || code == 'b' || code == 'B' || code == 'h') field = 'M';
    if (code == 'Y' || code == 'y' || code == 'C') field = 'Y';
    if (code == 'F') return "YMD";
    if (field != 0 && order.find(field) == std::string::npos) order += field;
  }
  return order.size() == 3 ? order : "MDY";
}

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool AtEnd() const { return at_ >= text_.size(); }
  void SkipBlanks() {
    while (!AtEnd() && static_cast<unsigned char>(text_[at_]) <= 32) ++at_;
  }
  bool Take(char c) {
    if (AtEnd() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  // A run of at most 9 digits.
  bool Number(int& value, std::size_t& digits) {
    const std::size_t start = at_;
    while (!AtEnd() && IsDigit(text_[at_])) ++at_;
    digits = at_ - start;
    // Allowing at most nine digits keeps stoi within int, since 999999999 is below 2^31.
    if (digits == 0 || digits > 9) return false;
    value = std::stoi(std::string(text_.substr(start, digits)));
    return true;
  }
  std::string_view Word() {
    const std::size_t start = at_;
    while (!AtEnd() && IsLetter(text_[at_])) ++at_;
    return text_.substr(start, at_ - start);
  }
  std::string_view Rest() const { return AtEnd() ? std::string_view() : text_.substr(at_); }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

struct DatePart {
  int value = 0;
  std::size_t digits = 0;
  bool isName = false;
};

bool ReadDatePart(Scanner& scan, DatePart& part, const Locale& locale) {
  scan.SkipBlanks();
  if (scan.Number(part.value, part.digits)) return true;
  const int month = MonthOfName(scan.Word(), locale);
  if (month == 0) return false;
  // A month name takes the month value and is marked, so ReadDate can refuse it outside the month
  // position.
  part = {month, 2, true};
  return true;
}

std::optional<double> ReadDate(Scanner& scan, const Locale& locale) {
  const char separator = locale.DateSeparator();
  DatePart parts[3];
  int count = 0;
  if (!ReadDatePart(scan, parts[count++], locale)) return std::nullopt;
  // Reads two or three parts joined by the locale's date separator; a further separator is left
  // for the caller.
  while (count < 3 && scan.Take(separator)) {
    if (!ReadDatePart(scan, parts[count++], locale)) return std::nullopt;
  }
  if (count < 2) return std::nullopt;
  std::string order = DateOrder(locale.shortDatePattern);
  // Without a year, the field order loses Y. With "DMY", "5/3" is day 5, month 3, and the year
  // stays the current one.
  if (count == 2) order.erase(order.find('Y'), 1);
  int day = 0, month = 0, year = CurrentYear();
  for (int i = 0; i < count; ++i) {
    if (parts[i].isName && order[static_cast<std::size_t>(i)] != 'M') return std::nullopt;
    if (order[static_cast<std::size_t>(i)] == 'D') day = parts[i].value;
    if (order[static_cast<std::size_t>(i)] == 'M') month = parts[i].value;
    if (order[static_cast<std::size_t>(i)] == 'Y') {
      year = parts[i].value;
      if (parts[i].digits <= 2) year = ExpandTwoDigitYear(year);
    }
  }
  return TryEncodeDate(year, month, day);
}

bool TakeWord(Scanner& scan, const std::string& word) {
  if (word.empty()) return false;
  const std::string_view rest = scan.Rest();
  // Matches a prefix while ignoring case. An empty word never matches, so an empty locale AM/PM
  // text falls through to the English one.
  if (rest.size() < word.size() || AsciiUpper(rest.substr(0, word.size())) != AsciiUpper(word)) return false;
  for (std::size_t i = 0; i < word.size(); ++i) scan.Take(rest[i]);
  return true;
}

std::optional<double> ReadTime(Scanner& scan, const Locale& locale) {
  const char separator = locale.TimeSeparator();
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  std::size_t digits = 0;
  scan.SkipBlanks();
  if (!scan.Number(hour, digits) || !scan.Take(separator) || !scan.Number(minute, digits)) return std::nullopt;
  if (scan.Take(separator)) {
    if (!scan.Number(second, digits)) return std::nullopt;
    // The fraction is read as a count, not scaled: ".5" is 5 milliseconds, and more than three
    // digits fail.
    if (scan.Take('.') || scan.Take(locale.decimalSeparator)) {
      if (!scan.Number(millisecond, digits) || digits > 3) return std::nullopt;
    }
  }
  scan.SkipBlanks();
  // With PM, hours 1 to 11 gain 12 and 12 stays 12; with AM, 12 becomes 0. Hour 0, or an hour
  // above 12, next to either word fails.
  if (TakeWord(scan, locale.pmText) || TakeWord(scan, "PM")) {
    if (hour > 12 || hour == 0) return std::nullopt;
    if (hour < 12) hour += 12;
  } else if (TakeWord(scan, locale.amText) || TakeWord(scan, "AM")) {
    if (hour > 12 || hour == 0) return std::nullopt;
    if (hour == 12) hour = 0;
  }
  return TryEncodeTime(hour, minute, second, millisecond);
}

}  // namespace

bool IsValidDateTime(double value) { return std::isfinite(value) && value >= kMinDateTime && value < kMaxDateTime; }

double CheckedDateTime(double value) {
  if (!IsValidDateTime(value)) ThrowConvert(expr_messages::kDateOutOfRange);
  return value;
}

double EncodeDate(int year, int month, int day) {
  const auto date = TryEncodeDate(year, month, day);
  if (!date) ThrowConvert(expr_messages::kDateEncode);
  return *date;
}

double EncodeTime(int hour, int minute, int second, int millisecond) {
  const auto time = TryEncodeTime(hour, minute, second, millisecond);
  if (!time) ThrowConvert(expr_messages::kTimeEncode);
  return *time;
}

bool TryReadDateTime(std::string_view text, const Locale& locale, double& out) {
  // Only a text that contains the date separator is read as a date, so "14:30" is a bare time
  // added to day 0. After a date, either the text ends or a time must follow.
  const bool hasDate = text.find(locale.DateSeparator()) != std::string_view::npos;
  Scanner scan(text);
  double date = 0.0;
  if (hasDate) {
    const auto read = ReadDate(scan, locale);
    if (!read) return false;
    date = *read;
    scan.SkipBlanks();
    if (scan.AtEnd()) {
      out = date;
      return true;
    }
  }
  const auto time = ReadTime(scan, locale);
  scan.SkipBlanks();
  if (!time || !scan.AtEnd()) return false;
  out = date + *time;
  return true;
}

double ReadShortDate(std::string_view text, const Locale& locale) {
  Scanner scan(text);
  const auto date = ReadDate(scan, locale);
  bool ok = date.has_value();
  if (ok) {
    scan.SkipBlanks();
    // A time after the date must be well formed, but it is dropped: the result is the date alone.
    ok = scan.AtEnd() || (ReadTime(scan, locale).has_value() && (scan.SkipBlanks(), scan.AtEnd()));
  }
  if (!ok) ThrowConvert(expr_messages::Format(expr_messages::kNotADate, std::string(text)));
  return *date;
}

double CurrentDateTime() {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm parts {};
  localtime_r(&now.tv_sec, &parts);
  const double date = *TryEncodeDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
  const int second = parts.tm_sec > 59 ? 59 : parts.tm_sec;  // a leap second stays in its minute
  // tv_nsec / 1000000 gives the millisecond, from 0 to 999.
  return date + *TryEncodeTime(parts.tm_hour, parts.tm_min, second, static_cast<int>(now.tv_nsec / 1000000));
}

namespace {

struct PatternFields {
  std::string day, month, year, hour, minute, second, millisecond;
};

// Walks `walked` position by position over its length before the walk; where it has a
// separator and `other` has none at that position, `other` loses its character there.
template <typename IsSeparator>
void Align(const std::string& walked, std::string& other, IsSeparator isSeparator) {
  const std::size_t length = walked.size();
  for (std::size_t i = 0; i < length && i < walked.size(); ++i) {
    if (isSeparator(walked[i]) && i < other.size() && !isSeparator(other[i])) other.erase(i, 1);
  }
}

}  // namespace

double DateTimeFromString(std::string value, std::string format, char dateSeparator, char timeSeparator,
                          const Locale& locale) {
  const auto isSeparator = [&](char c) {
    return c == ' ' || c == '.' || c == '/' || c == ':' || c == dateSeparator || c == timeSeparator;
  };
  format = AsciiUpper(format);
  const std::size_t space = format.find(' ');
  // When the value has no date separator, the format's part before its first space is dropped, so
  // "DD/MM/YYYY HH:NN" reads "14:30" with "HH:NN".
  if (value.find(dateSeparator) == std::string::npos && space != std::string::npos && space >= 1)
    format.erase(0, space + 1);

  const std::string upperValue = AsciiUpper(value);
  // AM and PM are sought anywhere in the value, using the locale's words when they are set.
  const bool pm = !locale.pmText.empty()
                      ? upperValue.find(AsciiUpper(locale.pmText)) != std::string::npos
                      : (value.find("PM") != std::string::npos || value.find("pm") != std::string::npos);
  const bool am = !locale.amText.empty() ? upperValue.find(AsciiUpper(locale.amText)) != std::string::npos
                                         : upperValue.find("AM") != std::string::npos;

  // Lines separators up both ways. For "5/3/2024" against "DD/MM/YYYY", the first pass deletes the
  // format's second D and second M, giving "D/M/YYYY", which matches the value position by
  // position.
  Align(value, format, isSeparator);
  Align(format, value, isSeparator);

  PatternFields fields;
  const std::size_t common = std::min(value.size(), format.size());
  // Each value character is added to the field its format letter names. Separators and other
  // letters are passed over, and anything past the shorter of the two texts is ignored.
  for (std::size_t i = 0; i < common; ++i) {
    if (isSeparator(value[i])) continue;
    std::string* field = nullptr;
    switch (format[i]) {
      case 'D': field = &fields.day; break;
      case 'M': field = &fields.month; break;
      case 'Y': field = &fields.year; break;
      case 'H': field = &fields.hour; break;
      case 'N': field = &fields.minute; break;
      case 'S': field = &fields.second; break;
      case 'Z': field = &fields.millisecond; break;
      default: break;
    }
    if (field != nullptr) *field += value[i];
  }

  double date = 0.0;
  if (!fields.day.empty() && !fields.month.empty() && !fields.year.empty()) {
    const int day = FieldInteger(fields.day);
    int year = FieldInteger(fields.year);
    // A month of three or more characters is read as a name; an unknown name gives 0, which skips
    // the date.
    const int month = fields.month.size() <= 2 ? FieldInteger(fields.month) : MonthOfName(fields.month, locale);
    // A day or month out of range leaves the date at 0 without an error. A day the month lacks,
    // such as 31 for April, still reaches EncodeDate, which throws.
    if (day >= 1 && day <= 31 && month >= 1 && month <= 12) {
      if (year >= 0 && year < 100) year = ExpandTwoDigitYear(year);
      date = EncodeDate(year, month, day);
    }
  }
  double time = 0.0;
  if (!fields.hour.empty() && !fields.minute.empty()) {
    int hour = FieldInteger(fields.hour);
    const int minute = FieldInteger(fields.minute);
    const int second = fields.second.empty() ? 0 : FieldInteger(fields.second);
    const int millisecond =
        fields.millisecond.empty() || fields.millisecond == "Z" ? 0 : FieldInteger(fields.millisecond);
    // PM adds 12 to hours below noon; AM turns 12 into 0.
    if (pm && hour < 12) {
      hour += 12;
    } else if (am && hour == 12) {
      hour = 0;
    }
    if (hour >= 0 && hour <= 24 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59 && millisecond >= 0 &&
        millisecond <= 999)
      time = EncodeTime(hour, minute, second, millisecond);
  }
  // Either half may be 0 when its fields are missing or out of range.
  return date + time;
}

}  // namespace tessaly
