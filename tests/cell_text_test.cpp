// Texts of values as the grids and the exports show them, in a point-decimal and a
// comma-decimal locale.
#include <gtest/gtest.h>

#include "model/data_grid.h"
#include "model/locale.h"
#include "reader/table_format.h"

#include <cstdint>

namespace tessaly {
namespace {

// Comma decimals and point thousands. The expected texts show that no thousands separator is ever
// inserted, as in -899885,44. The time pattern is 24-hour, so no AM/PM appears.
Locale German() {
  Locale locale;
  locale.decimalSeparator = ',';
  locale.thousandSeparator = '.';
  locale.SetShortDatePattern("%d.%m.%y");  // two-digit year patterns still show four digits
  locale.longTimePattern = "%H:%M:%S";
  return locale;
}

// us is the text under the default Locale, german the text under German().
struct ValueCase {
  const char* name;
  Variant value;
  const char* us;
  const char* german;
};

class ValueTexts : public ::testing::TestWithParam<ValueCase> {};

// ValueText depends only on the value and the locale, not on any field type.
TEST_P(ValueTexts, InBothLocales) {
  const ValueCase& c = GetParam();
  EXPECT_EQ(ValueText(c.value, Locale()), c.us);
  EXPECT_EQ(ValueText(c.value, German()), c.german);
}

// Doubles print their shortest round-trip digits, so 0.1+0.2 needs 17. An exponent uses capital E
// with no plus sign: 0.0001 stays fixed but 0.00001 becomes 1E-5. Currency counts ten-thousandths:
// 12345678 gives 1234.5678, 50000 gives 5, -1 gives -0.0001. DateTime counts days from 1899-12-30,
// so 36525 is 12/31/1999 and .5 adds noon. Midnight shows the date alone, and day 0 shows only the
// time. For -1.25 the day is -1 and the fraction .25 still means 06:00 AM. Strings print byte for
// byte, unconverted.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ValueTexts,
    ::testing::Values(
        ValueCase{"Null", Variant::Null(), "", ""}, ValueCase{"Integer", Variant::Integer(-20920), "-20920", "-20920"},
        ValueCase{"LargeInteger", Variant::Integer(6321891917049736373), "6321891917049736373", "6321891917049736373"},
        ValueCase{"UnsignedLarge", Variant::Unsigned(18446744073709551615ull), "18446744073709551615",
                  "18446744073709551615"},
        ValueCase{"Double", Variant::Double(-899885.44), "-899885.44", "-899885,44"},
        ValueCase{"DoubleNoTrailingZeros", Variant::Double(2.5), "2.5", "2,5"},
        ValueCase{"DoubleExponent", Variant::Double(1e20), "1E20", "1E20"},
        ValueCase{"DoubleSmall", Variant::Double(0.00001), "1E-5", "1E-5"},
        ValueCase{"DoubleShortestRoundTrip", Variant::Double(0.1), "0.1", "0,1"},
        ValueCase{"DoubleRoundNumber", Variant::Double(100000.0), "100000", "100000"},
        ValueCase{"DoubleSmallFixed", Variant::Double(0.0001), "0.0001", "0,0001"},
        ValueCase{"DoubleFifteenDigits", Variant::Double(123456789012345.0), "123456789012345", "123456789012345"},
        ValueCase{"DoubleSeventeenDigitsExponent", Variant::Double(1.2345678901234568e17), "1.2345678901234568E17",
                  "1,2345678901234568E17"},
        ValueCase{"DoubleSum", Variant::Double(0.1 + 0.2), "0.30000000000000004", "0,30000000000000004"},
        ValueCase{"DoubleAllDigits", Variant::Double(1.0 / 3.0), "0.3333333333333333", "0,3333333333333333"},
        ValueCase{"DoubleSeventeenDigits", Variant::Double(-1234.5678901234567), "-1234.5678901234567",
                  "-1234,5678901234567"},
        ValueCase{"LargestDouble", Variant::Double(1.7976931348623157e308), "1.7976931348623157E308",
                  "1,7976931348623157E308"},
        ValueCase{"SmallestDouble", Variant::Double(4.9406564584124654e-324), "5E-324", "5E-324"},
        ValueCase{"Currency", Variant::Currency(12345678), "1234.5678", "1234,5678"},
        ValueCase{"BcdAllNines", Variant::Currency(99999999999999999), "9999999999999.9999", "9999999999999,9999"},
        ValueCase{"BcdEighteenDigits", Variant::Currency(-9123456789012345600), "-912345678901234.56",
                  "-912345678901234,56"},
        ValueCase{"BcdTrailingZerosDropped", Variant::Currency(3994597841943775), "399459784194.3775",
                  "399459784194,3775"},
        ValueCase{"BcdWhole", Variant::Currency(50000), "5", "5"},
        ValueCase{"BcdTenThousandth", Variant::Currency(-1), "-0.0001", "-0,0001"},
        ValueCase{"BcdLowest", Variant::Currency(INT64_MIN), "-922337203685477.5808", "-922337203685477,5808"},
        ValueCase{"True", Variant::Boolean(true), "True", "True"},
        ValueCase{"False", Variant::Boolean(false), "False", "False"},
        ValueCase{"Date", Variant::DateTime(36525.0), "12/31/1999", "31.12.1999"},
        ValueCase{"DateTime", Variant::DateTime(36525.5), "12/31/1999 12:00:00 PM", "31.12.1999 12:00:00"},
        ValueCase{"TimeOnly", Variant::DateTime(0.75), "06:00:00 PM", "18:00:00"},
        ValueCase{"Milliseconds", Variant::DateTime(36525.5 + 7.0 / 86400000.0), "12/31/1999 12:00:00.007 PM",
                  "31.12.1999 12:00:00.007"},
        ValueCase{"TimeWithMilliseconds", Variant::DateTime(0.75 + 999.0 / 86400000.0), "06:00:00.999 PM",
                  "18:00:00.999"},
        ValueCase{"BeforeNineteenHundred", Variant::DateTime(-1.25), "12/29/1899 06:00:00 AM", "29.12.1899 06:00:00"},
        ValueCase{"YearOne", Variant::DateTime(-693593.0), "01/01/0001", "01.01.0001"},
        ValueCase{"String", Variant::String("caf\xe9"), "caf\xe9", "caf\xe9"}),
    [](const auto& p) { return std::string(p.param.name); });

// value is a day count, wrapped as a DateTime, then shown as the given field type would show it.
struct FieldCase {
  const char* name;
  int fieldType;
  double value;
  const char* us;
  const char* german;
};

class FieldValueTexts : public ::testing::TestWithParam<FieldCase> {};

// A Time field's text is always a time, a Time Stamp's always has its date.
TEST_P(FieldValueTexts, ByTheFieldsType) {
  const FieldCase& c = GetParam();
  EXPECT_EQ(FieldValueText(Variant::DateTime(c.value), c.fieldType, Locale()), c.us);
  EXPECT_EQ(FieldValueText(Variant::DateTime(c.value), c.fieldType, German()), c.german);
}

// 45296789 ms is 12 h (43200000) plus 34 min (2040000) plus 56789 ms, so 12:34:56.789. A Time
// field at 0 still prints 12:00:00 AM. A TimeStamp at midnight of day 0 shows only its date, like
// a Date field.
INSTANTIATE_TEST_SUITE_P(
    Types, FieldValueTexts,
    ::testing::Values(
        FieldCase{"TimeAtMidnight", field_type::Time, 0.0, "12:00:00 AM", "00:00:00"},
        FieldCase{"TimeWithMilliseconds", field_type::Time, 45296789.0 / 86400000.0, "12:34:56.789 PM", "12:34:56.789"},
        FieldCase{"TimeStampOnDayZero", field_type::TimeStamp, 0.5, "12/30/1899 12:00:00 PM", "30.12.1899 12:00:00"},
        FieldCase{"TimeStampAtMidnight", field_type::TimeStamp, 0.0, "12/30/1899", "30.12.1899"},
        FieldCase{"DateOnDayZero", field_type::Date, 0.0, "12/30/1899", "30.12.1899"}),
    [](const auto& p) { return std::string(p.param.name); });

// Upper case when the value is not null and lower case when it is null. Subtypes 22, 24 and 33
// give the memo marker, 26 the graphic one, and 0 and 23 the generic one.
TEST(BlobMarkers, BySubtypeAndNull) {
  EXPECT_EQ(BlobMarker(22, false), "[MEMO]");
  EXPECT_EQ(BlobMarker(24, false), "[MEMO]");
  EXPECT_EQ(BlobMarker(33, true), "[memo]");
  EXPECT_EQ(BlobMarker(26, false), "[GRAPHIC]");
  EXPECT_EQ(BlobMarker(0, true), "[blob]");
  EXPECT_EQ(BlobMarker(23, false), "[BLOB]");
}

TEST(LocaleDates, MillisecondRoundingCarriesIntoTheNextDay) {
  // 0.2 ms before midnight rounds up to a whole 86400000 ms, which carries into the next day. That
  // day's time is midnight, so only the date 01/01/2000 shows.
  const double justBeforeMidnight = 36525.0 + (86400000.0 - 0.2) / 86400000.0;
  EXPECT_EQ(Locale().FormatDateTime(justBeforeMidnight), "01/01/2000");
}

}  // namespace
}  // namespace tessaly
