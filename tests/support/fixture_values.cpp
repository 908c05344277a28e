/*
 * Calendar and packed-decimal helpers for fixture values. Dates become day numbers counted from
 * 0001-01-01 by shifting std::chrono's Unix-epoch days; times become milliseconds of the day, and
 * timestamps combine the two. StoredLastUpdated gives the header's double form. PackBcd splits
 * decimal text, resolves precision and places, lays the digits into a fixed-width string and packs
 * them two per byte.
 */
#include "tests/support/fixture_values.h"

#include <chrono>
#include <stdexcept>

namespace tessaly::fixture {

namespace {

// sys_days counts from 1970-01-01, which is day 719163 of the table's numbering.
constexpr std::int32_t kUnixEpochDay = 719'163;

// The views point into the caller's text and must not outlive it.
struct DecimalParts {
  bool negative = false;
  std::string_view integer;   // without leading zeros
  std::string_view fraction;  // as written
};

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// "-007.50" gives negative, integer "7" and fraction "50"; "5." and ".5" are accepted, while "",
// "." and "1e3" throw.
DecimalParts SplitDecimal(std::string_view text) {
  DecimalParts parts;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    parts.negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const auto point = text.find('.');
  parts.integer = text.substr(0, point);
  if (point != std::string_view::npos) parts.fraction = text.substr(point + 1);
  if ((parts.integer.empty() && parts.fraction.empty()) || !AllDigits(parts.integer) || !AllDigits(parts.fraction)) {
    throw std::invalid_argument("not a decimal number: \"" + std::string(text) + "\"");
  }
  while (!parts.integer.empty() && parts.integer.front() == '0') parts.integer.remove_prefix(1);
  return parts;
}

}  // namespace

// 1970-01-01 is chrono day 0, so 0 + 719,163; 0001-01-01 is chrono day -719,162, giving day 1.
std::int32_t DayNumber(int year, unsigned month, unsigned day) {
  using namespace std::chrono;
  const year_month_day date{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
  // A date such as February 30 fails ok() and throws.
  if (!date.ok()) throw std::invalid_argument("not a calendar date");
  return static_cast<std::int32_t>(sys_days{date}.time_since_epoch().count()) + kUnixEpochDay;
}

std::int32_t MillisecondsOfDay(unsigned hour, unsigned minute, unsigned second, unsigned ms) {
  // 12:30:00.250 gives 45,000,250; the parts are not range-checked.
  return static_cast<std::int32_t>(((hour * 60u + minute) * 60u + second) * 1000u + ms);
}

double TimeStampMs(std::int32_t dayNumber, std::int32_t msOfDay) {
  // Day 1 at midnight is 86,400,000 ms, so whole days map to day numbers.
  return static_cast<double>(dayNumber) * kMsPerDay + msOfDay;
}

double StoredLastUpdated(std::int32_t dayNumber, std::int32_t msOfDay) {
  // The epoch is subtracted twice: noon on 1899-12-31 (day 693,595) is 1 + 0.5 - 693,594 =
  // -693,592.5.
  return static_cast<double>(dayNumber - kDateTimeEpochDay) + static_cast<double>(msOfDay) / kMsPerDay -
         kDateTimeEpochDay;
}

FixtureValue StampValue(int year, unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second,
                        unsigned ms) {
  return FixtureTimeStamp{TimeStampMs(DayNumber(year, month, day), MillisecondsOfDay(hour, minute, second, ms))};
}

PackedBcd PackBcd(std::string_view decimal, int precision, int places) {
  const DecimalParts parts = SplitDecimal(decimal);
  // Unset places take the fraction's length and unset precision the integer digits plus places:
  // "12.345" gives 5.3, and "0.5" gives 2.1 since the stripped integer part counts as one digit.
  if (places < 0) places = static_cast<int>(parts.fraction.size());
  if (precision <= 0) {
    precision = std::max<int>(1, static_cast<int>(parts.integer.size())) + places;
  }
  // 64 digits fill 32 bytes after the two leading bytes, making 34; places must fit in the 6 bits
  // below the sign bit.
  if (precision > kBcdMaxDigits || places > precision || places > 0x3F) {
    throw std::invalid_argument("packed decimal precision or places out of range");
  }
  const int integerDigits = precision - places;
  // "123.4" with precision 4 and places 2 leaves 2 integer digits for 3 and throws instead of
  // rounding.
  if (static_cast<int>(parts.integer.size()) > integerDigits || static_cast<int>(parts.fraction.size()) > places) {
    throw std::invalid_argument("\"" + std::string(decimal) + "\" has more digits than " + std::to_string(precision) +
                                "." + std::to_string(places));
  }

  // The digit string: integer part right-aligned, fraction left-aligned.
  std::string digits(static_cast<std::size_t>(precision), '0');
  // "7.5" at 5.2 has 3 integer digits, so the digit string becomes "00750".
  digits.replace(static_cast<std::size_t>(integerDigits) - parts.integer.size(), parts.integer.size(), parts.integer);
  digits.replace(static_cast<std::size_t>(integerDigits), parts.fraction.size(), parts.fraction);

  PackedBcd packed{};
  packed[0] = static_cast<std::uint8_t>(precision);
  // -7.5 at 5.2 gives bytes 0x05 and 0x82.
  packed[1] = static_cast<std::uint8_t>((parts.negative ? 0x80 : 0x00) | places);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const auto digit = static_cast<std::uint8_t>(digits[i] - '0');
    // Even positions fill the high nibble, so "00750" packs as 0x00, 0x75, 0x00.
    packed[2 + i / 2] |= static_cast<std::uint8_t>(i % 2 == 0 ? digit << 4 : digit);
  }
  return packed;
}

}  // namespace tessaly::fixture
