// Values of a fixture record and the calendar and packed-decimal helpers that build them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tessaly::fixture {

struct FixtureNull {};
// Day number, day 1 = 0001-01-01.
struct FixtureDate {
  std::int32_t day = 0;
};
// Milliseconds since midnight.
struct FixtureTime {
  std::int32_t ms = 0;
};
// Milliseconds counted from day 0 of the Date day numbers (so whole days are day numbers).
struct FixtureTimeStamp {
  double ms = 0.0;
};
// A decimal text such as "-1.2346". precision 0 and places -1 take the digits of the text.
struct FixtureBcd {
  std::string decimal;
  int precision = 0;
  int places = -1;
};
// Blob content. Compressed with the field's level unless `asStored` (then written as given).
struct FixtureBlob {
  std::string bytes;
  bool asStored = false;
};
// A reference put into the record as it is (chains written by hand, odd references).
struct FixtureBlobRef {
  std::int32_t reference = 0;
};
// Value bytes copied into the field's value area, with this null-flag byte.
struct FixtureRaw {
  std::string bytes;
  std::uint8_t nullFlag = 1;
};

// Numbers are stored in the form the field's type code asks for (an integer in a Float
// field becomes a double, a double in an Integer field is truncated); a string is a
// String's characters, a blob's content in a BLOB field, or a decimal text in a BCD field.
using FixtureValue = std::variant<FixtureNull, std::int64_t, std::uint64_t, double, bool, std::string, FixtureDate,
                                  FixtureTime, FixtureTimeStamp, FixtureBcd, FixtureBlob, FixtureBlobRef, FixtureRaw>;

namespace state {
inline constexpr std::uint8_t kNormal = 0;
inline constexpr std::uint8_t kDeleted = 1;
inline constexpr std::uint8_t kError = 2;
}  // namespace state

struct FixtureRecord {
  std::uint8_t state = state::kNormal;
  std::vector<FixtureValue> values;  // in field order; missing trailing values are Null
  // Set: written instead of everything above, exactly these bytes (a short one ends the
  // file inside the record), enciphered like any record.
  std::optional<std::string> rawBytes;
};

inline constexpr std::int32_t kMsPerDay = 86'400'000;
// Day number of 1899-12-30, day 0 of date-time doubles.
inline constexpr std::int32_t kDateTimeEpochDay = 693'594;

// Proleptic Gregorian calendar; 0001-01-01 is day 1.
std::int32_t DayNumber(int year, unsigned month, unsigned day);
std::int32_t MillisecondsOfDay(unsigned hour, unsigned minute, unsigned second, unsigned ms = 0);
double TimeStampMs(std::int32_t dayNumber, std::int32_t msOfDay);
// A date-time double (days since 1899-12-30) as the header stores it.
double StoredLastUpdated(std::int32_t dayNumber, std::int32_t msOfDay);

inline FixtureValue NullValue() { return FixtureNull{}; }
inline FixtureValue TextValue(std::string text) { return text; }
inline FixtureValue DateValue(int year, unsigned month, unsigned day) {
  return FixtureDate{DayNumber(year, month, day)};
}
inline FixtureValue TimeValue(unsigned hour, unsigned minute, unsigned second, unsigned ms = 0) {
  return FixtureTime{MillisecondsOfDay(hour, minute, second, ms)};
}
FixtureValue StampValue(int year, unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second,
                        unsigned ms = 0);
inline FixtureValue BcdValue(std::string decimal, int precision = 0, int places = -1) {
  return FixtureBcd{std::move(decimal), precision, places};
}
inline FixtureValue BlobValue(std::string bytes) { return FixtureBlob{std::move(bytes), false}; }
inline FixtureValue BlobRefValue(std::int32_t reference) { return FixtureBlobRef{reference}; }
inline FixtureValue RawValue(std::string bytes, std::uint8_t nullFlag = 1) {
  return FixtureRaw{std::move(bytes), nullFlag};
}

inline constexpr std::size_t kBcdSize = 34;
inline constexpr int kBcdMaxDigits = 64;
using PackedBcd = std::array<std::uint8_t, kBcdSize>;

// Byte 0 precision, byte 1 sign bit 0x80 | places, then the digits two per byte, high
// nibble first. The integer part is padded with leading zeros to precision - places digits
// and the fraction with trailing zeros to places digits; digits that do not fit throw
// std::invalid_argument (nothing is rounded).
PackedBcd PackBcd(std::string_view decimal, int precision = 0, int places = -1);

}  // namespace tessaly::fixture
