// Dates of the expression engine: encoding, the locale's short date read back from text,
// the current date and time, and DATETIMEFROMSTRING's pattern reading.
#pragma once

#include <string>
#include <string_view>

#include "model/locale.h"

namespace tessaly {

// Date-times from 0001-01-01 to 9999-12-31, as days since 1899-12-30.
inline constexpr double kMinDateTime = -693593.0;
inline constexpr double kMaxDateTime = 2958466.0;
inline constexpr int kTwoDigitYearWindow = 50;

// Within the calendar's range (and finite).
bool IsValidDateTime(double value);
// The date or the "Date value out of range." error.
double CheckedDateTime(double value);

// Days since 1899-12-30 of a calendar date; the date-encode error for an impossible one.
double EncodeDate(int year, int month, int day);
// Fraction of a day; the time-encode error outside 0:00:00.000 to 23:59:59.999.
double EncodeTime(int hour, int minute, int second, int millisecond);

// The short date of the locale (day, month and year in its order, separated by its date
// separator; a missing year is this year, two digits take the century window), optionally
// followed by a time "h:mm[:ss[.zzz]] [AM|PM]". A time alone is read when there is no date.
bool TryReadDateTime(std::string_view text, const Locale& locale, double& out);
// As TryReadDateTime, but the date part only (a trailing time is read and dropped); the
// "not a date" error on failure.
double ReadShortDate(std::string_view text, const Locale& locale);

// The current local date and time.
double CurrentDateTime();

// DATETIMEFROMSTRING: the date and time read from `value` by the pattern `format`.
double DateTimeFromString(std::string value, std::string format, char dateSeparator, char timeSeparator,
                          const Locale& locale);

}  // namespace tessaly
