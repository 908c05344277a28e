// Reading a cell's date and time text back with the locale's short date and long time
// patterns, and writing it as ISO 8601 for JSON.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/locale.h"

namespace tessaly {

struct DateTimeParts {
  bool hasDate = false;
  bool hasTime = false;
  CalendarDate date{1899, 12, 30};  // day 0 of date-time values when the text has no date
  ClockTime time;
};

// The text as the cell text function writes dates: short date, long time (with ".zzz"
// after the seconds when there are milliseconds), or both separated by one space. Nothing when it does not match or
// names no real day or time.
std::optional<DateTimeParts> ReadDateTimeText(std::string_view text, const Locale& locale);

// "2000-02-29" (another separator for other dialects' forms) and "13:02:03".
std::string IsoDateText(const CalendarDate& date, char separator = '-');
std::string IsoTimeText(const ClockTime& time);
// "13:02:03", or "13:02:03.045" when the milliseconds are not zero.
std::string IsoTimeWithMilliseconds(const ClockTime& time);

// The parts a value of a field of the type code holds: a Time field its time (midnight
// included, whose text has no date), a Date field its date, a Time Stamp its date and,
// unless it is midnight, its time. So no value is written partial or as another kind.
DateTimeParts PartsForField(DateTimeParts parts, int typeCode);

// Days from 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d);
// The time of day as the fraction of a day that date-time values add to the day count.
double TimeFraction(const ClockTime& time);
// The date-time value (days since 1899-12-30, the time of day as fraction) of the parts;
// before that day the fraction counts away from zero, as OLE dates do (-1.25 is
// 1899-12-29 06:00).
double DateTimeValue(const DateTimeParts& parts);

// "%.4d-%.2d-%.2d" for a date, "T%.2d:%.2d:%.2d.%.3dZ" for a time, both joined for a
// date and time.
std::string IsoDateTime(const DateTimeParts& parts);

}  // namespace tessaly
