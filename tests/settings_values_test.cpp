/*
 * Tests the parsers and formatters of settings values: 32-bit integers, booleans read as integers,
 * byte codes, hex byte strings, a reversible password scramble and a five-field grid font. Each
 * parameterized case pairs a label, which LabelOf turns into the test name, with the input text
 * and the expected optional result, where std::nullopt means the text must be refused. Round-trip
 * checks make sure that every formatted value reads back unchanged.
 */
#include "config/settings_values.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/param_names.h"

namespace tessaly {
namespace {

using testing::LabelOf;

// The value is std::nullopt for every text the parser must refuse.
struct IntegerCase {
  const char* label;
  const char* text;
  std::optional<std::int32_t> value;
};

class SettingsIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(SettingsIntegerTest, Parses) { EXPECT_EQ(ParseSettingsInteger(GetParam().text), GetParam().value); }

// Min is written -2147483647 - 1 because 2147483648 does not fit an int, so negating that literal
// would not give an int32 constant; TooLarge is one past the maximum and must be refused, while
// blanks around the digits are trimmed.
INSTANTIATE_TEST_SUITE_P(
    SettingsValues, SettingsIntegerTest,
    ::testing::Values(IntegerCase{"Zero", "0", 0}, IntegerCase{"Negative", "-12", -12}, IntegerCase{"Plus", "+7", 7},
                      IntegerCase{"Blanks", " 44 ", 44}, IntegerCase{"Max", "2147483647", 2147483647},
                      IntegerCase{"Min", "-2147483648", -2147483647 - 1},
                      IntegerCase{"TooLarge", "2147483648", std::nullopt}, IntegerCase{"Empty", "", std::nullopt},
                      IntegerCase{"Letters", "abc", std::nullopt}, IntegerCase{"TrailingText", "12x", std::nullopt},
                      IntegerCase{"TwoSigns", "+-1", std::nullopt}, IntegerCase{"SignOnly", "-", std::nullopt},
                      IntegerCase{"Fraction", "1.5", std::nullopt}),
    LabelOf());

// Any non-zero integer is true, as "-3" shows, but a word such as "true" is refused; formatting
// writes only "1" or "0".
TEST(SettingsValues, BooleansAreNonZeroIntegers) {
  EXPECT_EQ(ParseSettingsBool("1"), true);
  EXPECT_EQ(ParseSettingsBool("0"), false);
  EXPECT_EQ(ParseSettingsBool("-3"), true);
  EXPECT_EQ(ParseSettingsBool("true"), std::nullopt);
  EXPECT_EQ(FormatSettingsBool(true), "1");
  EXPECT_EQ(FormatSettingsBool(false), "0");
}

// Where char is signed, code 255 becomes char -1, yet it must still format as "255", so codes are
// read as unsigned bytes.
TEST(SettingsValues, CharCodesCoverAllBytes) {
  for (int code = 0; code < 256; ++code) {
    const char c = static_cast<char>(code);
    EXPECT_EQ(FormatCharCode(c), std::to_string(code));
    EXPECT_EQ(ParseCharCode(FormatCharCode(c)), c);
  }
  EXPECT_EQ(ParseCharCode("256"), std::nullopt);
  EXPECT_EQ(ParseCharCode("-1"), std::nullopt);
  EXPECT_EQ(ParseCharCode(","), std::nullopt);
}

// An empty bytes string is a valid result, distinct from std::nullopt.
struct HexCase {
  const char* label;
  const char* text;
  std::optional<std::string> bytes;
};

class HexBytesTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexBytesTest, Parses) { EXPECT_EQ(ParseHexBytes(GetParam().text), GetParam().bytes); }

// HighBytes builds its string with an explicit length of 2 so that the embedded zero byte is kept.
INSTANTIATE_TEST_SUITE_P(SettingsValues, HexBytesTest,
                         ::testing::Values(HexCase{"CrLf", "0D0A", "\r\n"}, HexCase{"BackslashN", "5C6E", "\\n"},
                                           HexCase{"LowerCase", "0d0a", "\r\n"}, HexCase{"Empty", "", ""},
                                           HexCase{"HighBytes", "FF00", std::string("\xFF\0", 2)},
                                           HexCase{"OddLength", "0D0", std::nullopt},
                                           HexCase{"NotHex", "0G", std::nullopt},
                                           HexCase{"Blank", "0D 0A", std::nullopt}),
                         LabelOf());

TEST(SettingsValues, HexIsUpperCaseTwoDigitsPerByte) {
  EXPECT_EQ(FormatHexBytes("\r\n"), "0D0A");
  EXPECT_EQ(FormatHexBytes("\\n"), "5C6E");
  EXPECT_EQ(FormatHexBytes(std::string("\xAB\0", 2)), "AB00");
  EXPECT_EQ(FormatHexBytes(""), "");
}

// "ab" gives "196 140 ", with the codes in reverse order and a blank after each, including the
// last.
TEST(PasswordScramble, WritesCodesInReverseOrderEachWithOneBlank) {
  EXPECT_EQ(ScramblePassword("ab"), "196 140 ");
  EXPECT_EQ(ScramblePassword(""), "");
  EXPECT_EQ(UnscramblePassword("196 140 "), "ab");
}

TEST(PasswordScramble, EveryByteValueRoundTrips) {
  std::string all;
  for (int code = 0; code < 256; ++code) all += static_cast<char>(code);
  EXPECT_EQ(UnscramblePassword(ScramblePassword(all)), all);
}

// The seen array records every scrambled code; a code seen twice means two bytes share one code,
// and only 0 and 255 may map to themselves.
TEST(PasswordScramble, IsAPermutationThatKeepsOnlyZeroAnd255) {
  std::string seen(256, '\0');
  for (int code = 0; code < 256; ++code) {
    const std::string one(1, static_cast<char>(code));
    const auto scrambled = std::stoi(ScramblePassword(one));
    ASSERT_GE(scrambled, 0);
    ASSERT_LT(scrambled, 256);
    EXPECT_EQ(seen[static_cast<std::size_t>(scrambled)], '\0') << "code " << code;
    seen[static_cast<std::size_t>(scrambled)] = 1;
    if (code != 0 && code != 255) {
      EXPECT_NE(scrambled, code) << "code " << code;
    }
  }
}

// Any token that is not a whole number from 0 to 255 is refused, but extra leading blanks,
// repeated blanks and a missing trailing blank are accepted.
TEST(PasswordScramble, UnreadableEntriesAreRejected) {
  for (const char* text : {"abc ", "256 ", "-1 ", "12 x ", "1.5 "}) {
    EXPECT_EQ(UnscramblePassword(text), std::nullopt) << text;
  }
  EXPECT_EQ(UnscramblePassword("  196   140"), "ab");
}

struct FontCase {
  const char* label;
  const char* text;
  GridFont expected;
};

// These are the properties the parser keeps for any field that is empty, not a number, out of
// range or absent.
const GridFont kCurrent{"Sans Serif", 1, 0, 9, 0};

class GridFontParseTest : public ::testing::TestWithParam<FontCase> {};

TEST_P(GridFontParseTest, Parses) { EXPECT_EQ(ParseGridFont(GetParam().text, kCurrent), GetParam().expected); }

// Parsing stops at the first missing comma, so "Arial,0,255" keeps the last two numbers of
// kCurrent (9 and 0); fields after the fifth are ignored, and 99999999999 does not fit 32 bits, so
// kCurrent's 0 stays.
INSTANTIATE_TEST_SUITE_P(
    GridFont, GridFontParseTest,
    ::testing::Values(FontCase{"AllFields", "Arial,204,-16777208,12,3", {"Arial", 204, -16777208, 12, 3}},
                      FontCase{"FieldsTrimmed", "  DejaVu Sans , 0 , 255 , 10 , 1 ", {"DejaVu Sans", 0, 255, 10, 1}},
                      FontCase{"EmptyFieldsKeepProperties", ",,,,", kCurrent},
                      FontCase{"NonNumericFieldsKeepProperties", "Arial,x,1y,big,2", {"Arial", 1, 0, 9, 2}},
                      FontCase{"StopsAtFirstMissingComma", "Arial,0,255", {"Arial", 0, 255, 9, 0}},
                      FontCase{"NameOnly", "Courier", {"Courier", 1, 0, 9, 0}}, FontCase{"EmptyText", "", kCurrent},
                      FontCase{"ExtraFieldsIgnored", "Arial,0,0,8,1,99,x", {"Arial", 0, 0, 8, 1}},
                      FontCase{"NumberOutOfRangeKeepsProperty", "Arial,0,99999999999,8,1", {"Arial", 0, 0, 8, 1}}),
    LabelOf());

// The five fields are joined with commas and no blanks, so reading them back against kCurrent
// replaces every property.
TEST(GridFont, FormatsFiveFieldsAndReadsBack) {
  const GridFont font{"Liberation Mono", 0, -2147483643, 11, 5};
  EXPECT_EQ(FormatGridFont(font), "Liberation Mono,0,-2147483643,11,5");
  EXPECT_EQ(ParseGridFont(FormatGridFont(font), kCurrent), font);
}

}  // namespace
}  // namespace tessaly
