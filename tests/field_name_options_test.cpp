/*
 * Checks ApplyFieldNameOptions against a table of names: each row sets three Settings fields and
 * compares the converted name. The rows show case mode 0 and unknown values leaving the name as it
 * is, 1 upper, 2 lower and 3 capitalising each word after a blank. Case conversion touches only
 * ASCII letters and the Windows-1252 letters from 192 upward, not the two signs there, and upper
 * case keeps ß and ÿ. When replacement is on, every character except ASCII letters, digits, "_"
 * and bytes from 192 upward is replaced, after the case change.
 */
#include "model/field_name_options.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/param_names.h"

namespace tessaly {
namespace {

using testing::LabelOf;

// The label becomes the test's name through LabelOf, so labels must be unique.
struct FieldNameCase {
  const char* label;
  std::string name;
  // The case mode: 0 unchanged, 1 upper, 2 lower, 3 capitalised. Other values such as 7 leave the
  // name unchanged.
  std::int32_t fieldNameCase;
  bool convert;
  // A '\0' replacement deletes the characters instead of replacing them.
  char replacement;
  std::string expected;
};

class FieldNameOptionsTest : public ::testing::TestWithParam<FieldNameCase> {};

TEST_P(FieldNameOptionsTest, Converts) {
  const FieldNameCase& c = GetParam();
  // Settings starts default-constructed, and only the three fields under test are set.
  Settings settings;
  settings.fieldNameCase = c.fieldNameCase;
  settings.toConvertSysChars = c.convert;
  settings.convertSysCharsTo = c.replacement;
  EXPECT_EQ(ApplyFieldNameOptions(c.name, settings), c.expected);
}

// Windows-1252: \xC9 "É" / \xE9 "é", \xDF "ß", \xFF "ÿ", \xD7 "×", \xF7 "÷", \x8A "Š" / \x9A "š".
INSTANTIATE_TEST_SUITE_P(
    FieldNameOptions, FieldNameOptionsTest,
    ::testing::Values(
        FieldNameCase{"Unchanged", "Order No.", 0, false, '_', "Order No."},
        FieldNameCase{"UnknownCaseUnchanged", "Order No.", 7, false, '_', "Order No."},
        FieldNameCase{"Upper", "order_no 1", 1, false, '_', "ORDER_NO 1"},
        FieldNameCase{"Lower", "ORDER_No 1", 2, false, '_', "order_no 1"},
        FieldNameCase{"Capitalised", "first NAME of cUSTOMER", 3, false, '_', "First Name Of Customer"},
        FieldNameCase{"CapitalisedOnlyAfterBlanks", "ORDER_NO-X", 3, false, '_', "Order_no-x"},
        FieldNameCase{"CapitalisedLeadingAndDoubleBlanks", " a  b", 3, false, '_', " A  B"},
        FieldNameCase{"CapitalisedDigitFirst", "1ST", 3, false, '_', "1st"},
        FieldNameCase{"Empty", "", 3, true, '_', ""},
        FieldNameCase{"LatinLettersUpper", "\xE9t\xE9", 1, false, '_', "\xC9T\xC9"},
        FieldNameCase{"LatinLettersLower", "\xC9T\xC9", 2, false, '_', "\xE9t\xE9"},
        FieldNameCase{"SharpSAndYDiaeresisKeptInUpper",
                      "stra\xDF"
                      "e \xFF",
                      1, false, '_',
                      "STRA\xDF"
                      "E \xFF"},
        FieldNameCase{"SignsNotLetters",
                      "a\xD7"
                      "b\xF7",
                      1, false, '_',
                      "A\xD7"
                      "B\xF7"},
        FieldNameCase{"SignsNotLettersLower",
                      "A\xD7"
                      "B\xF7",
                      2, false, '_',
                      "a\xD7"
                      "b\xF7"},
        FieldNameCase{"LettersBelow192Untouched", "\x8A\x9A", 1, false, '_', "\x8A\x9A"},
        FieldNameCase{"Replaced", "Order No.", 0, true, '_', "Order_No_"},
        FieldNameCase{"ReplacedWithDash", "a b/c", 0, true, '-', "a-b-c"},
        FieldNameCase{"DeletedWhenNul", "Order No.", 0, true, '\0', "OrderNo"},
        FieldNameCase{"KeptCharacters", "az_AZ09\xC0\xD7\xF7\xFF", 0, true, '-', "az_AZ09\xC0\xD7\xF7\xFF"},
        FieldNameCase{"ControlAndHighBytesBelow192", std::string("a\0b\t\x7F\x80\xBF", 7), 0, true, '_', "a_b____"},
        FieldNameCase{"CaseThenReplacement", "first name", 3, true, '\0', "FirstName"},
        FieldNameCase{"ReplacementNotChecked", "a b", 0, true, ' ', "a b"}),
    LabelOf());

}  // namespace
}  // namespace tessaly
