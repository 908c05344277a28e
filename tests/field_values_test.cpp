// Decoding of a field's value bytes into a cell value, by type code: strings, dates,
// times, time stamps, packed decimals, integers of every width, booleans and raw bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "reader/field_values.h"

namespace tessaly {
namespace {

// Milliseconds in a day (24 × 3600 × 1000). Time values are divided by it to give a fraction of a
// day: 43200000 ms gives 0.5. Time stamps are rounded to whole milliseconds first, with ties going
// to the even neighbour, so 2.5 ms becomes 2 and 3.5 ms becomes 4.
constexpr double kMsPerDay = 86400000.0;
// Subtracting it turns a stored day number into a DateTime day. DateEpochDayIsZero stores exactly
// this value and gets 0. DateTwoBytesMinusOneIsSignExtended reads 0xFFFF as -1 and gets -1 -
// 693594 = -693595.
constexpr std::int64_t kEpochDay = 693594;  // day number of 1899-12-30

// Encodes the low `width` bytes of `value` little-endian and drops the higher ones. Le(0x12345, 2)
// gives the bytes 0x45, 0x23, and Le(0xFFFF, 2) gives two 0xFF bytes that a signed reader must see
// as -1.
std::string Le(std::uint64_t value, std::size_t width) {
  std::string bytes;
  for (std::size_t i = 0; i < width; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// Copies the IEEE bit pattern through memcpy, with no numeric conversion, and then lays it out
// little-endian. Float fields, time stamps and the raw code-14 case all read these bytes.
std::string DoubleBytes(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return Le(bits, 8);
}

// A 34-byte packed decimal: precision, sign bit and places, then the digits two per byte,
// high nibble first.
std::string Bcd(const std::string& digits, int places, bool negative = false) {
  // All 34 bytes start at zero, so digit nibbles past the given digits read as 0 and the sign bit
  // stays clear unless it is asked for.
  std::string bytes(34, '\0');
  // The precision byte is the digit count, so Bcd("", 0) stores precision 0.
  bytes[0] = static_cast<char>(digits.size());
  // The sign sits in the top bit and the places in the low bits: a negative value with 5 places
  // gives 0x85.
  bytes[1] = static_cast<char>((negative ? 0x80 : 0) | places);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const int digit = digits[i] - '0';
    // Digit i goes into byte 2 + i/2, so two digits share each byte.
    char& b = bytes[2 + i / 2];
    // Even positions fill the high nibble and odd positions the low one, so "123456" packs as 0x12
    // 0x34 0x56. An odd count leaves the last low nibble 0.
    b = static_cast<char>(i % 2 == 0 ? (b | (digit << 4)) : (b | digit));
  }
  return bytes;
}

// A time stamp is stored as a double count of milliseconds, so its bytes are those of the double
// itself.
std::string TimeStamp(double milliseconds) { return DoubleBytes(milliseconds); }

// One row of the table. The label names the generated test, typeCode and bytes are what
// DecodeFieldValue receives, and the last three members are the value, cell kind and alignment it
// must give.
struct DecodeCase {
  const char* label;
  std::uint8_t typeCode;
  std::string bytes;
  Variant expected;
  CellKind cellType;
  CellAlignment alignment;
};
// gtest prints a failing parameter with this, so it shows the label rather than a dump of the
// struct's bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.label; }

// Short aliases keep the rows on one line. In the table, numbers (integers and floats) are
// right-aligned and every other kind is left-aligned.
constexpr auto L = CellAlignment::Left;
constexpr auto R = CellAlignment::Right;
constexpr auto kString = CellKind::String;
constexpr auto kEmpty = CellKind::Empty;
constexpr auto kDateTime = CellKind::DateTime;
constexpr auto kInteger = CellKind::Integer;
constexpr auto kDecimal = CellKind::Decimal;
constexpr auto kBoolean = CellKind::Boolean;

// Takes an explicit length so that embedded zero bytes survive; building a std::string from the
// literal alone would stop at the first zero.
std::string Str(const char* bytes, std::size_t n) { return std::string(bytes, n); }

// Packed decimals become Currency in ten-thousandths. "123456" with 5 places is 1.23456: four
// places are kept, and the fifth digit 6 rounds up to 12346. "123455" is an exact half and gives
// 12345. "1234551" is a half with a later digit and rounds up. "199999" carries to 20000. Twenty
// nines do not fit in 64 bits and give Null. A stamp one day before the epoch plus six hours gives
// -1.25: day -1 with its quarter day counted backwards.
const DecodeCase kCases[] = {
    // Strings: up to the first zero byte, or every byte when there is none.
    {"StringStopsAtFirstZero", 1, Str("AB\0C", 4), Variant::String("AB"), kString, L},
    {"StringWithoutZeroKeepsAllBytes", 1, "ABCD", Variant::String("ABCD"), kString, L},
    {"StringOfZerosIsEmptyNotNull", 1, Str("\0\0\0", 3), Variant::String(""), kString, L},
    {"StringBytesAreNotConverted", 1, "\xE9\xFC", Variant::String("\xE9\xFC"), kString, L},

    // Dates: day numbers from 0001-01-01 = 1.
    {"DateZeroIsNull", 2, Le(0, 4), Variant::Null(), kEmpty, L},
    {"DateEpochDayIsZero", 2, Le(693594, 4), Variant::DateTime(0), kDateTime, L},
    {"DateDayOne", 2, Le(1, 4), Variant::DateTime(-693593), kDateTime, L},
    {"DateTwoBytesMinusOneIsSignExtended", 2, Le(0xFFFF, 2), Variant::DateTime(-693595), kDateTime, L},
    {"DateTwoBytesPositive", 2, Le(0x7FFF, 2), Variant::DateTime(32767.0 - 693594), kDateTime, L},
    {"DateFourBytesNegative", 2, Le(0xFFFFFFFE, 4), Variant::DateTime(-693596), kDateTime, L},

    // Times: milliseconds since midnight.
    {"TimeTwelveHoursIsHalfADay", 10, Le(43200000, 4), Variant::DateTime(0.5), kDateTime, L},
    {"TimeMidnightIsZeroNotNull", 10, Le(0, 4), Variant::DateTime(0), kDateTime, L},
    {"TimeOneMillisecond", 10, Le(1, 4), Variant::DateTime(1 / kMsPerDay), kDateTime, L},

    // Time stamps: milliseconds whose whole days are day numbers.
    {"StampZeroIsDayZeroNotNull", 11, TimeStamp(0), Variant::DateTime(-693594), kDateTime, L},
    {"StampNoonOfEpochDay", 11, TimeStamp(kEpochDay* kMsPerDay + 43200000), Variant::DateTime(0.5), kDateTime, L},
    {"StampHalfMillisecondTiesToEvenDown", 11, TimeStamp(kEpochDay* kMsPerDay + 86400000 + 2.5),
     Variant::DateTime(1 + 2 / kMsPerDay), kDateTime, L},
    {"StampHalfMillisecondTiesToEvenUp", 11, TimeStamp(kEpochDay* kMsPerDay + 86400000 + 3.5),
     Variant::DateTime(1 + 4 / kMsPerDay), kDateTime, L},
    {"StampBelowHalfRoundsDown", 11, TimeStamp(kEpochDay* kMsPerDay + 86400000 + 3.4),
     Variant::DateTime(1 + 3 / kMsPerDay), kDateTime, L},
    {"StampBeforeEpochCountsTheTimeOfDayBackwards", 11, TimeStamp((kEpochDay - 1) * kMsPerDay + 21600000),
     Variant::DateTime(-1.25), kDateTime, L},
    {"StampNotANumberIsNull", 11, TimeStamp(std::numeric_limits<double>::quiet_NaN()), Variant::Null(), kEmpty, L},
    {"StampInfinityIsNull", 11, TimeStamp(std::numeric_limits<double>::infinity()), Variant::Null(), kEmpty, L},
    {"StampBeyondThirtyTwoBitDaysIsNull", 11, TimeStamp(3e9 * kMsPerDay), Variant::Null(), kEmpty, L},

    // Packed decimals: rounding at the fifth digit after the point; an exact half is dropped.
    {"BcdRoundsUpAboveHalf", 8, Bcd("123456", 5), Variant::Currency(12346), kDecimal, L},
    {"BcdNegative", 8, Bcd("123456", 5, true), Variant::Currency(-12346), kDecimal, L},
    {"BcdExactHalfIsDropped", 8, Bcd("123455", 5), Variant::Currency(12345), kDecimal, L},
    {"BcdHalfWithLaterDigitRoundsUp", 8, Bcd("1234551", 6), Variant::Currency(12346), kDecimal, L},
    {"BcdBelowHalfIsDropped", 8, Bcd("1234549", 6), Variant::Currency(12345), kDecimal, L},
    {"BcdIntegerWithoutPlaces", 8, Bcd("123", 0), Variant::Currency(1230000), kDecimal, L},
    {"BcdFourPlacesExact", 8, Bcd("00012345", 4), Variant::Currency(12345), kDecimal, L},
    {"BcdElevenPlaces", 8, Bcd("012345678901", 11), Variant::Currency(1235), kDecimal, L},
    {"BcdRoundingCarriesIntoUnits", 8, Bcd("199999", 5), Variant::Currency(20000), kDecimal, L},
    {"BcdFifteenIntegerDigits", 8, Bcd("9223372036854775807", 4),
     Variant::Currency(std::numeric_limits<std::int64_t>::max()), kDecimal, L},
    {"BcdZeroPrecisionIsZero", 8, Bcd("", 0), Variant::Currency(0), kDecimal, L},
    {"BcdBeyondCurrencyRangeIsNull", 8, Bcd("99999999999999999999", 0), Variant::Null(), kEmpty, L},
    {"BcdJustBeyondCurrencyRangeIsNull", 8, Bcd("9223372036854775808", 4), Variant::Null(), kEmpty, L},

    // Integers.
    {"ShortIsSignExtended", 5, Le(0xFFFF, 2), Variant::Integer(-1), kInteger, R},
    {"ShortMinimum", 5, Le(0x8000, 2), Variant::Integer(-32768), kInteger, R},
    {"ShortMaximum", 5, Le(0x7FFF, 2), Variant::Integer(32767), kInteger, R},
    {"IntegerMinimum", 6, Le(0x80000000, 4), Variant::Integer(std::numeric_limits<std::int32_t>::min()), kInteger, R},
    {"IntegerMinusOne", 6, Le(0xFFFFFFFF, 4), Variant::Integer(-1), kInteger, R},
    {"UnsignedShortIsNotSignExtended", 12, Le(0xFFFF, 2), Variant::Integer(65535), kInteger, R},
    {"UnsignedIntegerIsNotSignExtended", 13, Le(0xFFFFFFFF, 4), Variant::Integer(4294967295), kInteger, R},
    {"UnsignedIntegerHighBit", 13, Le(0x80000000, 4), Variant::Integer(2147483648), kInteger, R},
    {"LargeIntegerMinimum", 18, Le(0x8000000000000000, 8), Variant::Integer(std::numeric_limits<std::int64_t>::min()),
     kInteger, R},
    {"LargeIntegerFull64Bits", 18, Le(0x0123456789ABCDEF, 8), Variant::Integer(0x0123456789ABCDEF), kInteger, R},
    {"UnsignedLargeIntegerMaximum", 19, Le(0xFFFFFFFFFFFFFFFF, 8),
     Variant::Unsigned(std::numeric_limits<std::uint64_t>::max()), kInteger, R},
    {"UnsignedLargeIntegerHighBit", 19, Le(0x8000000000000001, 8), Variant::Unsigned(0x8000000000000001), kInteger, R},

    // Floats.
    {"FloatIsADouble", 7, DoubleBytes(-1234.5678), Variant::Double(-1234.5678), kDecimal, R},
    {"FloatSmallestSubnormal", 7, DoubleBytes(5e-324), Variant::Double(5e-324), kDecimal, R},

    // Booleans: the first byte only.
    {"BooleanFirstByteZeroIsFalse", 4, Str("\0\1", 2), Variant::Boolean(false), kBoolean, L},
    {"BooleanFirstByteOneIsTrue", 4, Str("\1\0", 2), Variant::Boolean(true), kBoolean, L},
    {"BooleanAnyNonZeroIsTrue", 4, Str("\x80\0", 2), Variant::Boolean(true), kBoolean, L},

    // Kinds delivered as their raw bytes, zeros included.
    {"BytesAreRaw", 9, Str("A\0B\xFF", 4), Variant::String(Str("A\0B\xFF", 4)), kString, L},
    {"DoubleCode14IsRaw", 14, DoubleBytes(1.5), Variant::String(DoubleBytes(1.5)), kString, L},
    {"VarBytesAreRaw", 15, Str("ab\0cd", 5), Variant::String(Str("ab\0cd", 5)), kString, L},
    {"LockInfoIsRaw", 16, Str("\0\0", 2), Variant::String(Str("\0\0", 2)), kString, L},
    {"CursorIsRaw", 17, "xyz", Variant::String("xyz"), kString, L},
    {"AdtIsRaw", 20, Str("\1\0", 2), Variant::String(Str("\1\0", 2)), kString, L},
    {"ArrayIsRaw", 21, "arr", Variant::String("arr"), kString, L},
    {"ReferenceIsRaw", 22, "ref", Variant::String("ref"), kString, L},
    {"TableIsRaw", 23, "tab", Variant::String("tab"), kString, L},
    {"UnknownCode24IsRaw", 24, Str("\1\2\3", 3), Variant::String(Str("\1\2\3", 3)), kString, L},
    {"UnknownCode0IsRaw", 0, "z", Variant::String("z"), kString, L},
};

// Runs the body below once for each row of kCases.
class DecodeField : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeField, GivesValueCellTypeAndAlignment) {
  const DecodeCase& c = GetParam();
  // The output starts out holding an unrelated String. Each case, Null results included, must
  // therefore replace it rather than leave it in place.
  Variant value = Variant::String("left over from a previous field");
  // Decodes through a pointer and length into the value passed by reference, and returns the cell
  // kind and alignment separately.
  const DecodedCell cell =
      DecodeFieldValue(c.typeCode, reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size(), value);
  EXPECT_EQ(value.Kind(), c.expected.Kind());
  // DateTime results come from divisions such as 1 / 86400000, so they are compared within a few
  // units in the last place instead of bit for bit.
  if (value.Kind() == VariantKind::DateTime) {
    EXPECT_DOUBLE_EQ(value.AsDateTime(), c.expected.AsDateTime());
  } else {
    // Every other kind is compared exactly, kind and payload alike.
    EXPECT_EQ(value, c.expected);
  }
  // The cell kind and alignment are checked even when the value is Null; Null cases expect the
  // Empty kind.
  EXPECT_EQ(cell.kind, c.cellType);
  EXPECT_EQ(cell.alignment, c.alignment);
}

// The test names come from the labels, so each label must be unique and made only of characters
// that gtest accepts in a name.
INSTANTIATE_TEST_SUITE_P(Cases, DecodeField, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.label); });

TEST(DecodeField, FixedWidthKindsReadOnlyTheirDataSize) {
  // A Short of DataSize 2 must not pick up the bytes that follow it in the record.
  const std::uint8_t record[] = {0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  Variant value;
  // The record continues with 0xFF bytes after the first two. Reading more than DataSize bytes
  // would pull them into the value.
  DecodeFieldValue(5, record, 2, value);
  EXPECT_EQ(value, Variant::Integer(1));
  DecodeFieldValue(12, record, 2, value);
  EXPECT_EQ(value, Variant::Integer(1));
  // With DataSize 1, only the byte 0x01 is read, giving 1. Reading four bytes would give
  // 0xFFFF0001, a negative Integer.
  DecodeFieldValue(6, record, 1, value);
  EXPECT_EQ(value, Variant::Integer(1)) << "a 1-byte Integer is zero-extended";
  // With DataSize 0, no bytes are read for the Float, the Boolean or the String, and each kind
  // gives its zero value instead of failing.
  DecodeFieldValue(7, record, 0, value);
  EXPECT_EQ(value, Variant::Double(0.0)) << "a Float without bytes is zero";
  DecodeFieldValue(4, record, 0, value);
  EXPECT_EQ(value, Variant::Boolean(false));
  DecodeFieldValue(1, record, 0, value);
  EXPECT_EQ(value, Variant::String(""));
}

TEST(DecodeField, ShortPackedDecimalBytesReadAsZeroDigits) {
  // DataSize below 34: the missing digit bytes count as zeros.
  const std::string bcd = Bcd("125", 2).substr(0, 3);
  Variant value;
  // The three bytes are precision 3, places 2 and the digit byte 0x12. The byte that held the 5
  // (0x50) is cut off and reads as zero, so the digits are 1, 2, 0: 1.20 with four implied places,
  // which is 12000.
  DecodeFieldValue(8, reinterpret_cast<const std::uint8_t*>(bcd.data()), bcd.size(), value);
  EXPECT_EQ(value, Variant::Currency(12000)) << "1, 2 and a zero digit with two places";
}

TEST(DecodeField, PackedDecimalPrecisionBeyondItsDigitBytesReadsOnlyTheStoredDigits) {
  // Precision 255 names more digits than 32 bytes hold; the 64 stored ones are read:
  // 1.111... with 63 places.
  std::string bcd(34, '\x11');
  // A precision of 255 claims far more digits than the 32 digit bytes can hold. Only the 64 stored
  // nibbles, all ones, are read.
  bcd[0] = static_cast<char>(0xFF);
  // Sixty-three places over 64 digits put one digit before the point: 1.111… is kept to four
  // places as 1.1111, and the fifth digit 1 is below half.
  bcd[1] = static_cast<char>(0x3F);
  Variant value;
  DecodeFieldValue(8, reinterpret_cast<const std::uint8_t*>(bcd.data()), bcd.size(), value);
  EXPECT_EQ(value, Variant::Currency(11111));
}

}  // namespace
}  // namespace tessaly
