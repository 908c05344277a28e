/*
 * Decodes the raw bytes of one table field into a Variant and reports the cell kind and alignment.
 * DecodeFieldValue switches on the type code and reads little-endian integers from no more than
 * the field's data size. It hands dates, timestamps and packed decimals to helpers that give an
 * empty cell for zero or unusable values. PackedDecimalToCurrency and TimeStampToDateTime are the
 * public conversions those helpers use. Integers and floats align right; everything else, packed
 * decimals included, aligns left.
 */
#include "reader/field_values.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "reader/table_format.h"

namespace tessaly {

namespace {

constexpr double kMillisecondsPerDay = 86400000.0;
constexpr std::size_t kPackedDecimalSize = 34;

// The table holds 10^0 to 10^18, all of which fit in int64. The guard skips the multiplication
// after 10^18, which would overflow.
constexpr auto kPowersOfTen = [] {
  std::array<std::int64_t, 19> powers{};
  std::int64_t p = 1;
  for (auto& power : powers) {
    power = p;
    if (p <= std::numeric_limits<std::int64_t>::max() / 10) p *= 10;
  }
  return powers;
}();

// Zero-initialised little-endian integer of the first min(dataSize, width) bytes.
std::uint64_t IntegerOfBytes(const std::uint8_t* bytes, std::size_t dataSize, std::size_t width) {
  std::uint64_t v = 0;
  // Missing bytes read as zero. A 2-byte field read with width 4 takes only its two bytes and
  // leaves the upper bits zero.
  const std::size_t n = std::min(dataSize, width);
  for (std::size_t i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
  return v;
}

double DoubleOfBytes(const std::uint8_t* bytes, std::size_t dataSize) {
  const std::uint64_t bits = IntegerOfBytes(bytes, dataSize, 8);
  double d;
  // memcpy copies the bits into a double without breaking the type-aliasing rules.
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// Digits are packed two per byte, high nibble first, so byte 0x47 gives 4 at an even index and 7
// at the next.
int Nibble(const std::uint8_t* digits, int i) {
  const std::uint8_t b = digits[i / 2];
  return (i % 2 == 0) ? (b >> 4) : (b & 0x0F);
}

DecodedCell Left(CellKind t) { return {t, CellAlignment::Left}; }
DecodedCell Right(CellKind t) { return {t, CellAlignment::Right}; }

DecodedCell DecodeDate(const std::uint8_t* bytes, std::size_t dataSize, Variant& value) {
  std::int64_t day = static_cast<std::int32_t>(IntegerOfBytes(bytes, dataSize, 4));
  // A 2-byte date is sign-extended from 16 bits, so 0xFFFF reads as -1 rather than 65535.
  if (dataSize == 2) day = static_cast<std::int16_t>(day & 0xFFFF);
  if (day == 0) {
    value.SetNull();
    return Left(CellKind::Empty);
  }
  value.SetDateTime(DayNumberToDateTime(day));
  return Left(CellKind::DateTime);
}

DecodedCell DecodeTimeStamp(const std::uint8_t* bytes, std::size_t dataSize, Variant& value) {
  double dateTime = 0;
  if (!TimeStampToDateTime(DoubleOfBytes(bytes, dataSize), dateTime)) {
    value.SetNull();
    return Left(CellKind::Empty);
  }
  value.SetDateTime(dateTime);
  return Left(CellKind::DateTime);
}

DecodedCell DecodeBCD(const std::uint8_t* bytes, std::size_t dataSize, Variant& value) {
  std::uint8_t bcd[kPackedDecimalSize] = {};
  // A shorter field is zero-padded to the full 34 bytes (two head bytes and 32 digit bytes), so
  // the decoder never reads past the copy.
  std::memcpy(bcd, bytes, std::min(dataSize, kPackedDecimalSize));
  std::int64_t amount = 0;
  if (!PackedDecimalToCurrency(bcd, amount)) {
    value.SetNull();
    return Left(CellKind::Empty);
  }
  value.SetCurrency(amount);
  return Left(CellKind::Decimal);
}

}  // namespace

bool PackedDecimalToCurrency(const std::uint8_t* bcd, std::int64_t& tenThousandths) {
  // Byte 0 gives the number of digits, the low six bits of byte 1 the decimal places, and its top
  // bit the sign.
  const int precision = std::min<int>(bcd[0], 64);  // 32 digit bytes hold 64 digits
  const int places = bcd[1] & 0x3F;
  const bool negative = (bcd[1] & 0x80) != 0;
  const std::uint8_t* digits = bcd + 2;

  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max();
  std::int64_t sum = 0;
  for (int i = 0; i < precision; ++i) {
    // With precision 5, places 2 and digits 12345, the exponents run 6 down to 2, giving 1000000 +
    // 200000 + 30000 + 4000 + 500 = 1234500, which is 123.45 in ten-thousandths.
    const int exponent = precision - places - 1 - i + 4;  // power of ten in ten-thousandths
    const int digit = Nibble(digits, i);
    // Digits past the fourth decimal place have negative exponents and add nothing here; the
    // rounding step below uses them.
    if (exponent < 0 || digit == 0) continue;
    if (exponent > 18) return false;
    const std::int64_t scale = kPowersOfTen[static_cast<std::size_t>(exponent)];
    // The overflow test runs before the addition. A value too large for int64 makes the whole
    // decode fail, and the cell stays empty.
    if (digit > (kLimit - sum) / scale) return false;
    sum += digit * scale;
  }

  // An exact half of the last unit is dropped; more than half rounds up.
  if (places > 4) {
    // This is the index of the fifth decimal digit. With precision 8 and places 6 it is 8 - 6 + 4
    // = 6.
    const int fifth = precision - places + 4;
    if (fifth >= 0 && fifth < precision) {
      const int digit = Nibble(digits, fifth);
      // A fifth digit above 5 rounds up. Exactly 5 rounds up only when some later digit is
      // nonzero, so 5 followed by zeros is dropped.
      bool up = digit > 5;
      if (digit == 5)
        for (int i = fifth + 1; i < precision && !up; ++i) up = Nibble(digits, i) != 0;
      if (up) {
        // Rounding up from the largest int64 would overflow, so that case fails instead.
        if (sum == kLimit) return false;
        ++sum;
      }
    }
  }
  // The sign is applied last, so the magnitude is bounded by the positive int64 range.
  tenThousandths = negative ? -sum : sum;
  return true;
}

bool TimeStampToDateTime(double milliseconds, double& dateTime) {
  if (!std::isfinite(milliseconds)) return false;
  const double rounded = std::nearbyint(milliseconds);  // ties to even in the default mode
  constexpr double kMaxDays = 2147483647.0;
  // This bound keeps the conversion to int64 below in range.
  if (std::fabs(rounded) / kMillisecondsPerDay > kMaxDays) return false;
  const auto m = static_cast<std::int64_t>(rounded);
  // For m = 693595 * 86400000 + 43200000, day is 693595 and time is 43200000, giving days 1 and
  // fraction 0.5, so the result is 1.5.
  const std::int64_t day = m / 86400000;  // truncating, as the format's own arithmetic
  const std::int64_t time = m % 86400000;
  const double days = static_cast<double>(day) - 693594.0;
  const double fraction = static_cast<double>(time) / kMillisecondsPerDay;
  // Below zero the fraction is subtracted, so day -1 with half a day gives -1.5. The whole part
  // stays the day and the fraction the time on both sides of zero.
  dateTime = days >= 0 ? days + fraction : days - fraction;
  return true;
}

DecodedCell DecodeFieldValue(std::uint8_t typeCode, const std::uint8_t* bytes, std::size_t dataSize, Variant& value) {
  switch (typeCode) {
    case field_type::String: {
      // The string ends at the first zero byte; without one, the whole field is used.
      const void* zero = std::memchr(bytes, 0, dataSize);
      const std::size_t length =
          zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - bytes) : dataSize;
      value.MutableString().assign(reinterpret_cast<const char*>(bytes), length);
      return Left(CellKind::String);
    }
    case field_type::Date: return DecodeDate(bytes, dataSize, value);
    // An empty field reads as false.
    case field_type::Boolean: value.SetBoolean(dataSize > 0 && bytes[0] != 0); return Left(CellKind::Boolean);
    case field_type::ShortInteger:
      // The low 16 bits are sign-extended, so 0xFFFF gives -1.
      value.SetInteger(static_cast<std::int16_t>(IntegerOfBytes(bytes, dataSize, 4) & 0xFFFF));
      return Right(CellKind::Integer);
    case field_type::Integer:
      value.SetInteger(static_cast<std::int32_t>(IntegerOfBytes(bytes, dataSize, 4)));
      return Right(CellKind::Integer);
    case field_type::Float: value.SetDouble(DoubleOfBytes(bytes, dataSize)); return Right(CellKind::Decimal);
    case field_type::BCD: return DecodeBCD(bytes, dataSize, value);
    case field_type::Time:
      // The stored integer is divided by the milliseconds in a day, so 43200000 gives 0.5.
      value.SetDateTime(static_cast<std::int32_t>(IntegerOfBytes(bytes, dataSize, 4)) / kMillisecondsPerDay);
      return Left(CellKind::DateTime);
    case field_type::TimeStamp: return DecodeTimeStamp(bytes, dataSize, value);
    case field_type::UnsignedShortInteger:
    case field_type::UnsignedInteger:
      // Four-byte unsigned values are widened to int64, so values above 2^31 stay positive.
      value.SetInteger(static_cast<std::int64_t>(IntegerOfBytes(bytes, dataSize, 4)));
      return Right(CellKind::Integer);
    case field_type::LargeInteger:
      value.SetInteger(static_cast<std::int64_t>(IntegerOfBytes(bytes, dataSize, 8)));
      return Right(CellKind::Integer);
    case field_type::UnsignedLargeInteger:
      value.SetUnsigned(IntegerOfBytes(bytes, dataSize, 8));
      return Right(CellKind::Integer);
    default:
      // Unknown type codes give the raw bytes as a string, zero bytes included.
      value.MutableString().assign(reinterpret_cast<const char*>(bytes), dataSize);
      return Left(CellKind::String);
  }
}

}  // namespace tessaly
