// Texts of values as the grids and the exports show them, in a point-decimal and a
// comma-decimal locale.
#include <gtest/gtest.h>

#include "model/data_grid.h"
#include "model/locale.h"

namespace tessaly {
namespace {

Locale German() {
  Locale locale;
  locale.decimalSeparator = ',';
  locale.thousandSeparator = '.';
  locale.SetShortDatePattern("%d.%m.%y");  // two-digit year patterns still show four digits
  locale.longTimePattern = "%H:%M:%S";
  return locale;
}

struct ValueCase {
  const char* name;
  Variant value;
  const char* us;
  const char* german;
};

class ValueTexts : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueTexts, InBothLocales) {
  const ValueCase& c = GetParam();
  EXPECT_EQ(ValueText(c.value, Locale()), c.us);
  EXPECT_EQ(ValueText(c.value, German()), c.german);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ValueTexts,
    ::testing::Values(ValueCase{"Null", Variant::Null(), "", ""},
                      ValueCase{"Integer", Variant::Integer(-20920), "-20920", "-20920"},
                      ValueCase{"LargeInteger", Variant::Integer(6321891917049736373), "6321891917049736373",
                                "6321891917049736373"},
                      ValueCase{"UnsignedLarge", Variant::Unsigned(18446744073709551615ull), "18446744073709551615",
                                "18446744073709551615"},
                      ValueCase{"Double", Variant::Double(-899885.44), "-899885.44", "-899885,44"},
                      ValueCase{"DoubleNoTrailingZeros", Variant::Double(2.5), "2.5", "2,5"},
                      ValueCase{"DoubleExponent", Variant::Double(1e20), "1E20", "1E20"},
                      ValueCase{"DoubleSmall", Variant::Double(0.00001), "1E-5", "1E-5"},
                      ValueCase{"Currency", Variant::Currency(12345678), "1234.5678", "1234,5678"},
                      ValueCase{"True", Variant::Boolean(true), "True", "True"},
                      ValueCase{"False", Variant::Boolean(false), "False", "False"},
                      ValueCase{"Date", Variant::DateTime(36525.0), "12/31/1999", "31.12.1999"},
                      ValueCase{"DateTime", Variant::DateTime(36525.5), "12/31/1999 12:00:00 PM", "31.12.1999 12:00:00"},
                      ValueCase{"TimeOnly", Variant::DateTime(0.75), "06:00:00 PM", "18:00:00"},
                      ValueCase{"BeforeNineteenHundred", Variant::DateTime(-1.25), "12/29/1899 06:00:00 AM",
                                "29.12.1899 06:00:00"},
                      ValueCase{"YearOne", Variant::DateTime(-693593.0), "01/01/0001", "01.01.0001"},
                      ValueCase{"String", Variant::String("caf\xe9"), "caf\xe9", "caf\xe9"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(BlobMarkers, BySubtypeAndNull) {
  EXPECT_EQ(BlobMarker(22, false), "[MEMO]");
  EXPECT_EQ(BlobMarker(24, false), "[MEMO]");
  EXPECT_EQ(BlobMarker(33, true), "[memo]");
  EXPECT_EQ(BlobMarker(26, false), "[GRAPHIC]");
  EXPECT_EQ(BlobMarker(0, true), "[blob]");
  EXPECT_EQ(BlobMarker(23, false), "[BLOB]");
}

TEST(LocaleDates, MillisecondRoundingCarriesIntoTheNextDay) {
  const double justBeforeMidnight = 36525.0 + (86400000.0 - 0.2) / 86400000.0;
  EXPECT_EQ(Locale().FormatDateTime(justBeforeMidnight), "01/01/2000");
}

}  // namespace
}  // namespace tessaly
