/*
 * Turns date-time values counted in days since 1899-12-30 into calendar parts and formats them,
 * and reads the process's numeric and time conventions into a Locale. DateOf and TimeOf split the
 * value the same way; the date then goes through a days-to-civil conversion based at 1970. Format
 * walks a strftime-style pattern itself, writing every digit by hand.
 */
#include "model/locale.h"

#include <langinfo.h>

#include <cmath>
#include <cstdint>

namespace tessaly {

namespace {

constexpr double kMillisecondsPerDay = 86400000.0;
// Day 25569 of the 1899 count is 1970-01-01, the zero of CivilFromDays.
constexpr std::int64_t kDaysFrom1899To1970 = 25569;

struct DayAndMilliseconds {
  std::int64_t day = 0;  // days since 1899-12-30
  std::int64_t milliseconds = 0;
};

// The date part is truncated toward zero and the time counts forward from it by the
// fraction's absolute value: -1.25 is 1899-12-29 06:00.
DayAndMilliseconds Split(double dateTime) {
  // NaN and infinities become day 0 at midnight, that is 1899-12-30.
  if (!std::isfinite(dateTime)) return {};
  DayAndMilliseconds parts;
  const double whole = std::trunc(dateTime);
  parts.day = static_cast<std::int64_t>(whole);
  parts.milliseconds = std::llround(std::fabs(dateTime - whole) * kMillisecondsPerDay);
  // Rounding can reach a full day: 0.9999999999 rounds to 86400000 ms, which becomes midnight of
  // the next day instead of a 24:00 time.
  if (parts.milliseconds >= static_cast<std::int64_t>(kMillisecondsPerDay)) {
    parts.milliseconds = 0;
    parts.day += 1;
  }
  return parts;
}

// Days since 1970-01-01 to a proleptic Gregorian date (H. Hinnant's algorithm).
CalendarDate CivilFromDays(std::int64_t z) {
  // The shift puts the epoch at 0000-03-01 so each year ends with February; for z = 0 the steps
  // give era 4, doe 135080, yoe 369, doy 306, mp 10, hence 1970-01-01.
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

// Appends the value with at least `digits` digits; dates are formatted for every cell of
// an export, so this avoids building a string per number.
void AppendPadded(std::string& out, int value, int digits) {
  // The four-character buffer holds 0 to 9999 only; negative or larger values go through
  // ZeroPadded.
  if (value < 0 || value >= 10000) {
    out += ZeroPadded(value, digits);
    return;
  }
  char text[4];
  int count = 0;
  do {
    text[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  // Zeros come first, then the digits reversed back: 7 with two digits writes 07.
  for (int pad = count; pad < digits; ++pad) out += '0';
  while (count > 0) out += text[--count];
}

std::string FourDigitYear(std::string pattern) {
  for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
    // Codes are rewritten in place: %y becomes %Y and %D expands to a four-digit-year pattern; the
    // ++i steps over the code letter so the second character of %% is never read as a code.
    if (pattern[i] == '%') {
      if (pattern[i + 1] == 'y') pattern[i + 1] = 'Y';
      if (pattern[i + 1] == 'D') pattern.replace(i, 2, "%m/%d/%Y");
      ++i;
    }
  }
  return pattern;
}

std::string LangInfo(nl_item item, const char* fallback) {
  const char* text = nl_langinfo(item);
  return (text != nullptr && *text != '\0') ? std::string(text) : std::string(fallback);
}

// The first literal character after the first field of a strftime pattern.
char FieldSeparator(const std::string& pattern, char fallback) {
  for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    // Only the first field is looked at: %F, %T and %R carry their own separators, otherwise the
    // character after the two-character code is taken, as '.' for %d.%m.%Y; a following % or space
    // gives the fallback.
    if (pattern[i + 1] == 'F') return '-';
    if (pattern[i + 1] == 'T' || pattern[i + 1] == 'R') return ':';
    if (i + 2 >= pattern.size()) return fallback;
    const char next = pattern[i + 2];
    return next == '%' || next == ' ' ? fallback : next;
  }
  return fallback;
}

// nl_langinfo's CRNCYSTR puts "-", "+" or "." before the symbol to say where it goes.
std::string CurrencySymbol(const std::string& text) {
  if (!text.empty() && (text[0] == '-' || text[0] == '+' || text[0] == '.')) return text.substr(1);
  return text;
}

}  // namespace

std::string ZeroPadded(int value, int digits) {
  const bool negative = value < 0;
  // The magnitude is taken through long long so the lowest int negates without overflow; -5 with
  // three digits gives -005.
  auto magnitude = static_cast<unsigned long long>(negative ? -static_cast<long long>(value) : value);
  char reversed[24];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  std::string text(negative ? 1 : 0, '-');
  for (int pad = count; pad < digits; ++pad) text += '0';
  while (count > 0) text += reversed[--count];
  return text;
}

CalendarDate DateOf(double dateTime) { return CivilFromDays(Split(dateTime).day - kDaysFrom1899To1970); }

ClockTime TimeOf(double dateTime) {
  const std::int64_t ms = Split(dateTime).milliseconds;
  return {static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60),
          static_cast<int>(ms % 1000)};
}

Locale::Locale() = default;

Locale Locale::FromProcess() {
  Locale locale;
  const std::string radix = LangInfo(RADIXCHAR, ".");
  locale.decimalSeparator = radix[0];
  const std::string thousands = LangInfo(THOUSEP, "");
  // A separator that is not one byte, empty or multibyte, is replaced by whichever of '.' and ','
  // is not the decimal separator.
  locale.thousandSeparator = thousands.size() == 1 ? thousands[0] : (locale.decimalSeparator == ',' ? '.' : ',');
  locale.SetShortDatePattern(LangInfo(D_FMT, "%m/%d/%Y"));
  std::string time = LangInfo(T_FMT, "%H:%M:%S");
  // Format has no %r, so a locale whose time pattern is only %r gets its AM/PM pattern instead.
  if (time == "%r") time = LangInfo(T_FMT_AMPM, "%I:%M:%S %p");
  locale.longTimePattern = time;
  locale.amText = LangInfo(AM_STR, "AM");
  locale.pmText = LangInfo(PM_STR, "PM");
  locale.currencySymbol = CurrencySymbol(LangInfo(CRNCYSTR, "-$"));
  locale.codeset = LangInfo(CODESET, "UTF-8");
  for (int month = 0; month < 12; ++month) {
    locale.shortMonthNames[month] = LangInfo(ABMON_1 + month, locale.shortMonthNames[month].c_str());
    locale.longMonthNames[month] = LangInfo(MON_1 + month, locale.longMonthNames[month].c_str());
  }
  return locale;
}

char Locale::DateSeparator() const { return FieldSeparator(shortDatePattern, '/'); }

char Locale::TimeSeparator() const { return FieldSeparator(longTimePattern, ':'); }

void Locale::SetShortDatePattern(std::string pattern) { shortDatePattern = FourDigitYear(std::move(pattern)); }

std::string Locale::Format(const std::string& pattern, const CalendarDate& date, const ClockTime& time) const {
  std::string out;
  out.reserve(24);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // A lone % at the end of the pattern is copied as it is.
    if (pattern[i] != '%' || i + 1 == pattern.size()) {
      out += pattern[i];
      continue;
    }
    switch (const char code = pattern[++i]) {
      case 'd': AppendPadded(out, date.day, 2); break;
      case 'e': AppendPadded(out, date.day, 1); break;
      case 'm': AppendPadded(out, date.month, 2); break;
      case 'y':  // a two-digit year is shown with four digits: no date may lose its century
      case 'Y': AppendPadded(out, date.year, 4); break;
      case 'D': out += Format("%m/%d/%Y", date, time); break;
      case 'H': AppendPadded(out, time.hour, 2); break;
      case 'k': AppendPadded(out, time.hour, 1); break;
      case 'I': AppendPadded(out, time.hour % 12 == 0 ? 12 : time.hour % 12, 2); break;
      case 'l': AppendPadded(out, time.hour % 12 == 0 ? 12 : time.hour % 12, 1); break;
      case 'M': AppendPadded(out, time.minute, 2); break;
      case 'S':
        AppendPadded(out, time.second, 2);
        // Milliseconds follow the seconds when there are any: no time loses them.
        if (time.millisecond != 0) {
          out += '.';
          AppendPadded(out, time.millisecond, 3);
        }
        break;
      case 'p': out += time.hour < 12 ? amText : pmText; break;
      case 'T': out += Format("%H:%M:%S", date, time); break;
      case 'R': out += Format("%H:%M", date, time); break;
      case 'F': out += Format("%Y-%m-%d", date, time); break;
      case '%': out += '%'; break;
      // Codes it does not know are copied unchanged with their %, so %a stays %a in the output.
      default:
        out += '%';
        out += code;
        break;
    }
  }
  return out;
}

std::string Locale::FormatDate(double dateTime) const { return Format(shortDatePattern, DateOf(dateTime), {}); }

std::string Locale::FormatTime(double dateTime) const { return Format(longTimePattern, {}, TimeOf(dateTime)); }

std::string Locale::FormatDateTime(double dateTime) const {
  const CalendarDate date = DateOf(dateTime);
  const ClockTime time = TimeOf(dateTime);
  std::string text = Format(shortDatePattern, date, time);
  // With the default patterns 36525.5 gives 12/31/1999 12:00:00 PM, while 36525.0 gives 12/31/1999
  // alone.
  if (time.hour != 0 || time.minute != 0 || time.second != 0 || time.millisecond != 0)
    text += " " + Format(longTimePattern, date, time);
  return text;
}

}  // namespace tessaly
