// Evaluating expressions: operators and coercion, every built-in function, name
// resolution with the field resolver, user-defined functions and their errors,
// DATETIMEFROMSTRING, and a dot-decimal and a comma-decimal locale.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "expr/expression_dates.h"
#include "expr/expression_errors.h"
#include "expr/expression_evaluator.h"
#include "expr/expression_values.h"
#include "expr/row_filter.h"

namespace tessaly {
namespace {

constexpr double kNewYearsEve1999 = 36525.0;  // 1999-12-31

// One record of a few fields, as the main window would resolve them.
class FakeFields : public RecordFields {
 public:
  // The count comes from names_ alone, so names_ and values_ must stay the same length and in the
  // same order: index i picks both the name and the value of one field.
  int FieldCount() const override { return static_cast<int>(names_.size()); }
  std::string FieldName(int i) const override { return names_[static_cast<std::size_t>(i)]; }
  // The record number is ignored, so every record reads the same values. SetRecord(1) here and
  // records 0 and 1 in the row tests all see this one row.
  Variant FieldValue(std::int64_t, int i) const override { return values_[static_cast<std::size_t>(i)]; }

 private:
  // "Missing" holds Null for the null cases. "Quoted" holds a bracketed text that the case
  // value_brackets_removed expects to come back as "x". "Score" holds a Double for the
  // comma-locale cases.
  std::vector<std::string> names_{"City", "Age", "Name", "Born", "Score", "Missing", "Quoted"};
  std::vector<Variant> values_{
      Variant::String("Paris"), Variant::Integer(42), Variant::String("Anna"), Variant::DateTime(kNewYearsEve1999),
      Variant::Double(1.5),     Variant::Null(),      Variant::String("[x]")};
};

// The default Locale is the one kDotCases expects: a point for decimals, month/day/year dates and
// 12-hour times with AM/PM.
Locale DotLocale() { return Locale(); }

// The separators are swapped, so a text such as "1.234,50" reads as 1234.5 and doubles print with
// a comma. The date pattern makes DATETOSTR(36525) give "31.12.1999", and the time pattern gives
// 24-hour times.
Locale CommaLocale() {
  Locale locale;
  locale.decimalSeparator = ',';
  locale.thousandSeparator = '.';
  locale.SetShortDatePattern("%d.%m.%Y");
  locale.longTimePattern = "%H:%M:%S";
  locale.currencySymbol = "\x80";  // the euro sign of Windows-1252
  return locale;
}

// One letter per kind prefixes each result, so a case checks the type as well as the text. For
// example, "1 + 2" must give "D:3" and not "I:3". '?' is only reached for a value outside the
// listed enumerators.
char KindLetter(VariantKind kind) {
  switch (kind) {
    case VariantKind::Empty: return 'E';
    case VariantKind::Null: return 'N';
    case VariantKind::Integer: return 'I';
    case VariantKind::Unsigned: return 'U';
    case VariantKind::Double: return 'D';
    case VariantKind::Currency: return 'C';
    case VariantKind::DateTime: return 'T';
    case VariantKind::Boolean: return 'B';
    case VariantKind::String: return 'S';
  }
  return '?';
}

// A fresh field resolver and evaluator are built for each call, so no state carries from one case
// to the next.
Variant EvaluateWith(const std::string& text, const Locale& locale) {
  FakeFields fields;
  FieldResolver resolver(fields);
  resolver.SetRecord(1);
  ExpressionEvaluator parser(locale);
  parser.text = text;
  // The resolver's handler answers the names the evaluator does not resolve itself. It is given
  // parser.regional, which is why field values and texts follow the locale passed in.
  parser.onEvaluate = resolver.Handler(parser.regional);
  // A fixed clock makes NOW and GETDATE deterministic: 36525 + 0.75.
  parser.clock = [] { return kNewYearsEve1999 + 0.75; };
  return parser.Evaluate();
}

// «K:text» of the result, or the message of the error.
std::string Eval(const std::string& text, const Locale& locale = DotLocale()) {
  // Only the two error types are turned into text. ExpressionError gives the "parse: " prefix
  // (syntax, argument counts, nesting). ConversionError gives the "convert: " prefix (coercion and
  // arithmetic). Any other exception escapes and fails the test.
  try {
    const Variant value = EvaluateWith(text, locale);
    // For example, the integer field Age gives "I:42", and a Null result gives "N:" because its
    // text is empty.
    return std::string(1, KindLetter(value.Kind())) + ":" + TextOf(value, locale);
  } catch (const ExpressionError& e) {
    return std::string("parse: ") + e.what();
  } catch (const ConversionError& e) {
    return std::string("convert: ") + e.what();
  }
}

// The name becomes the test's suffix, so each name must be unique within its table and contain
// only letters, digits and underscores.
struct EvalCase {
  const char* name;
  const char* text;
  const char* result;
};

// Some rows are less obvious. Minus, divide and power group from the right: 10 - (4 - 3) = 9, 8 /
// (4 / 2) = 4 and 2 ^ (3 ^ 2) = 512. Adding two numbers gives a Double, while "-5" and "2 * \"3\""
// stay Integer. "3 * -1" fails because the lexer joins "*-" into one unknown operator. A name that
// nothing resolves evaluates to its own text. COUNT counts its arguments without evaluating them,
// so 1 / 0 raises no error there.
const EvalCase kDotCases[] = {
    // Operators and coercion.
    {"empty_text", "", "N:"},
    {"leading_minus", "-5", "I:-5"},
    {"leading_plus_is_null", "+5", "N:"},
    {"text_plus_number", "\"a\" + 1", "S:a1"},
    {"numbers_add", "1 + 2", "D:3"},
    {"text_times_number", "2 * \"3\"", "I:6"},
    {"non_number_text_is_zero", "\"abc\" * 2", "I:0"},
    {"currency_text", "\"1,234.50 $\" * 1", "D:1234.5"},
    {"true_text_is_zero", "(1 = 1) * 1", "I:0"},
    {"minus_groups_right", "10 - 4 - 3", "I:9"},
    {"divide_groups_right", "8 / 4 / 2", "D:4"},
    {"power_groups_right", "2 ^ 3 ^ 2", "D:512"},
    {"precedence", "1 + 2 * 3", "D:7"},
    {"division_by_zero", "1 / 0", "convert: Division by zero."},
    {"power_negative", "2 ^ -1", "parse: Calculate error: syntax tree fault."},
    {"power_bracketed_negative", "2 ^ (-1)", "D:0.5"},
    {"power_overflow", "2 ^ 10000", "convert: Floating point overflow."},
    {"zero_to_negative_power", "0 ^ (-1)", "convert: Division by zero."},
    {"negative_root", "(-8) ^ 0.5", "convert: Invalid floating point operation."},
    {"unknown_operator", "3 * -1", "parse: Calculate error: syntax tree fault."},
    {"unknown_operator_alone", "F(----)", "parse: Calculate error: syntax tree fault."},
    {"operator_alone", "+", "parse: Calculate error: syntax tree fault."},
    {"bad_number", "1.2.3 + 1", "convert: Could not convert \"1.2.3\" to a number."},
    {"concatenate_texts", "Name + City", "S:AnnaParis"},
    {"boolean_text_concatenates", "(1 = 1) + \"x\"", "S:Truex"},
    {"date_plus_days", "Born + 1", "T:01/01/2000"},
    // Comparisons.
    {"field_equals_text", "City = \"Paris\"", "B:True"},
    {"single_quotes_stay", "City = 'Paris'", "B:False"},
    {"integer_against_number", "Age > 30", "B:True"},
    {"text_read_as_number", "Age > \"30\"", "B:True"},
    {"text_against_number_fails", "City > 5", "convert: Could not convert \"Paris\" to a number."},
    {"not_equal", "Age <> 42", "B:False"},
    {"not_equal_c", "Age != 41", "B:True"},
    {"date_against_text", "Born = \"12/31/1999\"", "B:True"},
    {"null_is_smallest", "Missing < 0", "B:True"},
    {"null_equals_null", "Missing = Missing", "B:True"},
    // Logic.
    {"and_booleans", "(City = \"Paris\") AND (Age > 30)", "B:True"},
    {"or_booleans", "(City = \"Rome\") OR (Age > 50)", "B:False"},
    {"and_bitwise", "(6) AND (3)", "I:2"},
    {"or_bitwise", "(6) OR (3)", "I:7"},
    {"not_logical", "(Age = 1) AND (NOT (Age = 2))", "B:False"},
    {"not_logical_true", "NOT (Age = 2)", "B:True"},
    {"not_bitwise", "NOT (5)", "I:-6"},
    {"not_null", "NOT (Missing)", "N:"},
    {"factorial", "3!", "I:6"},
    {"factorial_small", "1!", "I:1"},
    {"factorial_negative", "(-3)!", "I:-3"},
    {"factorial_double", "21!", "D:5.10909421717094E19"},
    {"factorial_overflow", "171!", "convert: Floating point overflow."},
    {"factorial_rounds_half_even", "2.5!", "I:2"},
    {"infix_bang", "3 ! 4", "parse: Calculate error: syntax tree fault."},
    // Names.
    {"unknown_name", "Foo", "S:Foo"},
    {"name_case_ignored", "age", "I:42"},
    {"bracketed_field", "[Age] + 0", "D:42"},
    {"value_brackets_removed", "Quoted", "S:x"},
    {"pi", "PI", "D:3.14"},
    {"pi_times_two", "PI * 2", "D:6.28"},
    {"random_alone_is_a_name", "RANDOM", "S:RANDOM"},
    {"upper_alone_is_a_name", "UPPER", "S:UPPER"},
    {"now", "NOW", "T:12/31/1999 06:00:00 PM"},
    {"getdate_with_arguments", "GETDATE(1)", "T:12/31/1999 06:00:00 PM"},
    // Text functions.
    {"substr", "SUBSTR(\"abcdef\", 2, 3)", "S:bcd"},
    {"substring_start_below_one", "SUBSTRING(\"abc\", 0, 2)", "S:ab"},
    {"copy_past_end", "COPY(\"abc\", 5, 1)", "S:"},
    {"substr_huge_count", "SUBSTR(\"abc\", 2, 999999999999999)", "S:bc"},
    {"substr_missing_argument", "SUBSTR(\"abc\", 1)", "parse: Too few arguments in call of \"SUBSTR\"."},
    {"replace_first_ignoring_case", "REPLACESTR(\"aXbxc\", \"x\", \"-\", 1, 0)", "S:a-bxc"},
    {"replace_all_with_case", "REPLACESTR(\"aXbxc\", \"x\", \"-\", 0, 1)", "S:aXb-c"},
    {"replace_empty_pattern", "REPLACESTR(\"abc\", \"\", \"-\", 0, 1)", "S:abc"},
    {"padl", "PADL(\"ab\", 5, \"*\")", "S:***ab"},
    {"padr_default_space", "PADR(\"ab\", 4)", "S:ab  "},
    {"padl_cuts", "PADL(\"abcdef\", 3)", "S:abc"},
    {"padl_empty_pad_is_space", "PADL(\"ab\", 4, \"\")", "S:  ab"},
    {"padl_huge", "PADL(\"ab\", 999999999999)", "convert: Text result is too long."},
    {"chr", "CHR(65)", "S:A"},
    {"chr_out_of_range", "CHR(256)", "convert: Character code 256 is out of range (0 to 255)."},
    {"upper", "UPPER(\"ab\xe9\")", "S:AB\xe9"},
    {"lower", "LOWER(\"AbC\")", "S:abc"},
    {"trim", "TRIM(\"  a b  \")", "S:a b"},
    {"trimleft", "TRIMLEFT(\"  a  \")", "S:a  "},
    {"trimright", "TRIMRIGHT(\"  a  \")", "S:  a"},
    {"pos", "POS(\"cd\", \"abcdef\")", "I:3"},
    {"pos_absent", "POS(\"z\", \"abc\")", "I:0"},
    {"strtofloat", "STRTOFLOAT(\"2.5\")", "D:2.5"},
    {"strtofloat_bad", "STRTOFLOAT(\"x\")", "convert: Could not convert \"x\" to a number."},
    {"vartostr", "VARTOSTR(Age)", "S:42"},
    {"coalesce", "COALESCE(Missing, \"\", \"x\")", "S:x"},
    {"coalesce_none", "COALESCE(Missing, \"\")", "N:"},
    {"strtoint", "STRTOINT(\"12\")", "I:12"},
    {"strtoint_dollar_hex", "STRTOINT(\"$1F\")", "I:31"},
    {"strtoint_0x_hex", "STRTOINT(\"0x10\")", "I:16"},
    {"strtoint_bad", "STRTOINT(\"1.5\")", "convert: Could not convert \"1.5\" to an integer."},
    {"strtodate", "STRTODATE(\"12/31/1999\") * 1", "D:36525"},
    {"strtodate_bad", "STRTODATE(\"hello\")", "convert: Could not convert \"hello\" to a date."},
    {"length", "LENGTH(\"abc\")", "I:3"},
    {"ord", "ORD(\"A\")", "I:65"},
    {"ord_empty", "ORD(\"\")", "I:0"},
    {"inttostr", "INTTOSTR(2.5)", "S:2"},
    {"floattostr", "FLOATTOSTR(2.5)", "S:2.5"},
    // Aggregates.
    {"max_starts_at_zero", "MAX(-5, -3)", "I:0"},
    {"max", "MAX(1, 7, 3)", "D:7"},
    {"min", "MIN(3, 1, 2)", "D:1"},
    {"sum", "SUM(1, 2, 3)", "D:6"},
    {"sum_reads_text_as_number", "SUM(1, \"2\")", "D:3"},
    {"avg", "AVG(1, 2)", "D:1.5"},
    {"count", "COUNT(1, 2, 3)", "I:2"},
    {"count_does_not_evaluate", "COUNT(1 / 0, 2)", "I:1"},
    {"max_many_arguments", "MAX(1,2,3,4,5,6,7,8,9,10,11,12,13)", "D:13"},
    // Numbers.
    {"frac", "FRAC(2.75)", "D:0.75"},
    {"int_truncates", "INT(-2.5)", "D:-2"},
    {"round_half_even_down", "ROUND(2.5)", "I:2"},
    {"round_half_even_up", "ROUND(3.5)", "I:4"},
    {"div", "DIV(7, 2)", "I:3"},
    {"mod", "MOD(7, 2)", "I:1"},
    {"div_by_zero", "DIV(1, 0)", "convert: Division by zero."},
    {"random_one", "RANDOM(1)", "I:0"},
    {"abs", "ABS(-2)", "D:2"},
    {"power", "POWER(2, 10)", "D:1024"},
    {"exp", "EXP(0)", "D:1"},
    {"exp_overflow", "EXP(100000)", "convert: Floating point overflow."},
    {"ln", "LN(1)", "D:0"},
    {"ln_of_zero", "LN(0)", "convert: Invalid floating point operation."},
    {"log", "LOG(100)", "D:2"},
    {"sqr", "SQR(3)", "D:9"},
    {"sqrt", "SQRT(16)", "D:4"},
    {"percent", "PERCENT(200, 15)", "D:30"},
    // Conditions and tests.
    {"iif_evaluates_chosen_only", "IIF(1 = 1, \"yes\", 1 / 0)", "S:yes"},
    {"iif_else", "IIF(Age < 18, \"minor\", \"adult\")", "S:adult"},
    {"isnull_null", "ISNULL(Missing)", "B:True"},
    {"isnull_empty_text", "ISNULL(\"\")", "B:True"},
    {"isnull_value", "ISNULL(Age)", "B:False"},
    {"isnumeric_empty", "ISNUMERIC(\"\")", "B:True"},
    {"isnumeric_signed", "ISNUMERIC(\" -1.5 \")", "B:True"},
    {"isnumeric_two_points", "ISNUMERIC(\"1.5.2\")", "B:False"},
    {"isalpha", "ISALPHA(\"Ab\xe9\")", "B:True"},
    {"isalpha_digit", "ISALPHA(\"a1\")", "B:False"},
    {"isalpha_empty", "ISALPHA(\"\")", "B:False"},
    {"iscontain", "ISCONTAIN(\"b\", \"abc\")", "B:True"},
    {"isstartswith", "ISSTARTSWITH(\"ab\", \"abc\")", "B:True"},
    {"isendswith", "ISENDSWITH(\"ef\", \"abcdef\")", "B:True"},
    {"isendswith_longer_part", "ISENDSWITH(\"xabc\", \"abc\")", "B:False"},
    // Dates.
    {"datetostr", "DATETOSTR(36525.5)", "S:12/31/1999"},
    {"datepart", "DATEPART(36525.5)", "D:36525"},
    {"timepart", "TIMEPART(36525.5)", "D:0.5"},
    {"year", "YEAR(Born)", "I:1999"},
    {"month_of_text", "MONTH(\"12/31/1999\")", "I:12"},
    {"day", "DAY(Born)", "I:31"},
    {"hour", "HOUR(36525.75)", "I:18"},
    {"minute", "MINUTE(36525.75)", "I:0"},
    {"second_of_text_loses_time", "SECOND(\"12/31/1999 10:11:12\")", "I:0"},
    {"year_out_of_range", "YEAR(10 ^ 300)", "convert: Date value out of range."},
    {"dtfs_date_and_time", "DATETIMEFROMSTRING(\"05/11/2020 14:30\", \"dd/mm/yyyy hh:nn\", \"/\", \":\")",
     "T:11/05/2020 02:30:00 PM"},
    {"dtfs_time_alone", "DATETIMEFROMSTRING(\"14:30\", \"dd/mm/yyyy hh:nn\", \"/\", \":\") * 24", "D:14.5"},
    {"dtfs_short_day", "DATETIMEFROMSTRING(\"5/11/2020\", \"dd/mm/yyyy\", \"/\", \":\")", "T:11/05/2020"},
    {"dtfs_pm", "DATETIMEFROMSTRING(\"05/11/2020 02:30 PM\", \"dd/mm/yyyy hh:nn\", \"/\", \":\")",
     "T:11/05/2020 02:30:00 PM"},
    {"dtfs_month_name", "DATETIMEFROMSTRING(\"05-March-2020\", \"dd-mmmmm-yyyy\", \"-\", \":\")", "T:03/05/2020"},
    {"dtfs_two_digit_year", "YEAR(DATETIMEFROMSTRING(\"05/11/20\", \"dd/mm/yy\", \"/\", \":\"))", "I:2020"},
    {"dtfs_impossible_date", "DATETIMEFROMSTRING(\"31/02/2020\", \"dd/mm/yyyy\", \"/\", \":\")",
     "convert: Invalid argument to date encode."},
    {"dtfs_hour_24", "DATETIMEFROMSTRING(\"24:00\", \"hh:nn\", \"/\", \":\")",
     "convert: Invalid argument to time encode."},
    {"dtfs_nothing_read", "DATETIMEFROMSTRING(\"abc\", \"dd/mm/yyyy\", \"/\", \":\") * 1", "D:0"},
    {"dtfs_bad_digits", "DATETIMEFROMSTRING(\"ab/11/2020\", \"dd/mm/yyyy\", \"/\", \":\")",
     "convert: Could not convert \"ab\" to an integer."},
    {"dtfs_separators_not_text", "DATETIMEFROMSTRING(\"05.11.2020\", \"dd.mm.yyyy\", 1, 2)", "T:11/05/2020"},
    // Calls that go to name resolution.
    {"unknown_call_is_its_name", "LOOKUP(1, 2)", "S:LOOKUP"},
    {"too_many_arguments", "F(1,2,3,4,5,6,7,8,9,10,11,12)", "parse: Too many arguments in call of \"F\" (at most 11)."},
};

// The rows come from kDotCases and are evaluated with the default dot locale.
class EvaluateDot : public ::testing::TestWithParam<EvalCase> {};

// The expression text is printed on failure, so a failing row can be found by its expression as
// well as by its name.
TEST_P(EvaluateDot, Result) { EXPECT_EQ(Eval(GetParam().text), GetParam().result) << GetParam().text; }

// The generator takes each row's name field, so two rows with the same name would make the suite
// fail to register.
INSTANTIATE_TEST_SUITE_P(Expr, EvaluateDot, ::testing::ValuesIn(kDotCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Expression literals keep the point ("1.5 * 2" gives 3), while texts are read with the locale. So
// STRTOFLOAT refuses "2.5", accepts "2,5", and results print with a comma.
const EvalCase kCommaCases[] = {
    {"decimal_comma_multiplies", "1.5 * 2", "D:3"},
    {"pi_times_two", "PI * 2", "D:6,28"},
    {"field_double_shows_comma", "Score", "D:1,5"},
    {"field_double_times_two", "Score * 2", "D:3"},
    {"currency_and_thousands", "\"1.234,50 \x80\" * 1", "D:1234,5"},
    {"strtofloat_comma", "STRTOFLOAT(\"2,5\")", "D:2,5"},
    {"strtofloat_point_refused", "STRTOFLOAT(\"2.5\")", "convert: Could not convert \"2.5\" to a number."},
    {"datetostr", "DATETOSTR(36525)", "S:31.12.1999"},
    {"strtodate", "STRTODATE(\"31.12.1999\") * 1", "D:36525"},
    {"date_against_text", "Born = \"31.12.1999\"", "B:True"},
    {"isnumeric_comma", "ISNUMERIC(\"1,5\")", "B:True"},
    {"isnumeric_point", "ISNUMERIC(\"1.5\")", "B:False"},
    {"now", "NOW", "T:31.12.1999 18:00:00"},
    {"text_read_as_number", "Age > \"41,5\"", "B:True"},
    {"dtfs_dot_separator", "DATETIMEFROMSTRING(\"05.11.2020\", \"dd.mm.yyyy\", \".\", \":\")", "T:05.11.2020"},
};

class EvaluateComma : public ::testing::TestWithParam<EvalCase> {};

// It is the same check as the dot suite, with CommaLocale passed to Eval so that both parsing and
// TextOf use it.
TEST_P(EvaluateComma, Result) { EXPECT_EQ(Eval(GetParam().text, CommaLocale()), GetParam().result) << GetParam().text; }

INSTANTIATE_TEST_SUITE_P(Expr, EvaluateComma, ::testing::ValuesIn(kCommaCases),
                         [](const auto& row) { return std::string(row.param.name); });

// RANDOM(n) must give an Integer in the range [0, n). Fifty draws cover the range loosely.
TEST(ExprEvaluate, RandomStaysInRange) {
  for (int i = 0; i < 50; ++i) {
    const Variant value = EvaluateWith("RANDOM(10)", DotLocale());
    ASSERT_EQ(value.Kind(), VariantKind::Integer);
    EXPECT_GE(value.AsInteger(), 0);
    EXPECT_LT(value.AsInteger(), 10);
  }
  // A bound near the 64-bit limit must still give a non-negative value.
  const Variant huge = EvaluateWith("RANDOM(9000000000000000000)", DotLocale());
  EXPECT_GE(huge.AsInteger(), 0);
}

// This checks the serial exactly rather than through its text. The "dd/mm" pattern makes
// "05/11/2020" the 5th of November, which the dot locale prints as 11/05/2020.
TEST(ExprEvaluate, DateTimeFromStringGivesTheDateAndTime) {
  const Variant value =
      EvaluateWith("DATETIMEFROMSTRING(\"05/11/2020 14:30\", \"dd/mm/yyyy hh:nn\", \"/\", \":\")", DotLocale());
  ASSERT_EQ(value.Kind(), VariantKind::DateTime);
  // EXPECT_DOUBLE_EQ allows for rounding in the time fraction (14.5 hours is 14.5 / 24 of a day).
  EXPECT_DOUBLE_EQ(value.AsDateTime(), EncodeDate(2020, 11, 5) + EncodeTime(14, 30, 0, 0));
}

TEST(ExprEvaluate, ChainsWithinTheDepthLimitEvaluate) {
  std::string chain = "1";
  // 901 ones joined by 900 "+" operators. The test name states this stays within the evaluator's
  // depth limit. The sum is a Double, as every "+" of two numbers is.
  for (int i = 0; i < 900; ++i) chain += "+1";
  EXPECT_EQ(Eval(chain), "D:901");
}

// The event is asked with the name without brackets, 11 argument slots, IsChild false for
// the whole expression, and Value holding the name.
TEST(ExprResolution, OnEvaluateReceivesTheName) {
  // isChild starts as true, so the first assertion shows that the event itself reported false for
  // the whole expression.
  struct Seen {
    std::string eval;
    int argCount = 0;
    bool isChild = true;
    std::string valueIn;
    Variant firstArg;
  } seen;
  ExpressionEvaluator parser;
  parser.text = "[My Field](7)";
  // args always has 11 slots here, whatever the call passes, and args[0] carries the 7.
  parser.onEvaluate = [&seen](const std::string& name, const CallArguments& args, bool isChild, const Variant& value) {
    seen = {name, static_cast<int>(args.size()), isChild, value.AsString(), args[0]};
    // The second field set to true makes the returned value final, so Evaluate returns 5.
    return ExpressionEvaluator::NameValue{Variant::Integer(5), true};
  };
  EXPECT_EQ(parser.Evaluate(), Variant::Integer(5));
  // LastResult keeps the value of the most recent Evaluate.
  EXPECT_EQ(parser.LastResult(), Variant::Integer(5));
  EXPECT_EQ(seen.eval, "My Field");
  EXPECT_EQ(seen.argCount, 11);
  EXPECT_FALSE(seen.isChild);
  EXPECT_EQ(seen.valueIn, "My Field");
  EXPECT_EQ(seen.firstArg.ToDouble(), 7.0);

  // In "Name + 1" the name is an operand of "+", so the event is asked with isChild true.
  parser.text = "Name + 1";
  parser.Evaluate();
  EXPECT_TRUE(seen.isChild);
}

// By default the event answers first, even for PI, which is a built-in. With processBeforeEvent
// set, the built-in list answers the names it knows, and only the other names reach the event.
TEST(ExprResolution, ProcessBeforeEventDecidesWhoAnswersFirst) {
  ExpressionEvaluator parser;
  parser.text = "PI";
  parser.onEvaluate = [](const std::string&, const CallArguments&, bool, const Variant&) {
    return ExpressionEvaluator::NameValue{Variant::String("event"), true};
  };
  EXPECT_EQ(parser.Evaluate(), Variant::String("event"));
  parser.processBeforeEvent = true;
  EXPECT_EQ(parser.Evaluate(), Variant::Double(3.14));
  parser.text = "Other";
  EXPECT_EQ(parser.Evaluate(), Variant::String("event"));
}

// Even with the second field false, the changed value becomes the result, because "Foo" has no
// other meaning.
TEST(ExprResolution, ValueChangedWithoutDoneIsTheResult) {
  ExpressionEvaluator parser;
  parser.text = "Foo";
  parser.onEvaluate = [](const std::string&, const CallArguments&, bool, const Variant&) {
    return ExpressionEvaluator::NameValue{Variant::String("changed"), false};
  };
  EXPECT_EQ(parser.Evaluate(), Variant::String("changed"));
}

// The global list is shared by the whole process. PI is its first entry, and it has no owner
// parser.
TEST(ExprResolution, GlobalListStartsWithPi) {
  const UserFunction* pi = GlobalParserFunctions().Find("pi");
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->Definition(), "PI=3.14");
  EXPECT_EQ(pi->category, "Constants");
  EXPECT_EQ(pi->subCategory, "<All>");
  EXPECT_EQ(pi->caption, "PI value");
  EXPECT_EQ(pi->description, "");
  EXPECT_EQ(pi->owner, nullptr);
  // Asking for the index one past the last entry gives nullptr rather than throwing.
  EXPECT_EQ(GlobalParserFunctions().Items(GlobalParserFunctions().Count()), nullptr);
}

// Adds functions to the global list for one test and removes them afterwards.
class UserFunctions : public ::testing::Test {
 protected:
  // Entries are deleted from the end back down to the size noted when the fixture was built, so
  // functions added by one test never reach the next test that uses the global list.
  void TearDown() override {
    auto& list = GlobalParserFunctions();
    while (list.Count() > initial_) list.Delete(list.Count() - 1);
  }
  UserFunction& Add(const std::string& definition) { return GlobalParserFunctions().Add(definition); }

  // This is set while the fixture is constructed, before the test body adds anything.
  std::size_t initial_ = GlobalParserFunctions().Count();
};

// Function names match without regard to case ("twice"). Parameters are bound in order to the
// call's arguments.
TEST_F(UserFunctions, ParametersTakeTheArguments) {
  Add("TWICE(x) = x * 2");
  Add("JOIN(a, b) = a + b");
  EXPECT_EQ(Eval("TWICE(21)"), "I:42");
  EXPECT_EQ(Eval("twice(Age)"), "I:84");
  EXPECT_EQ(Eval("JOIN(Name, City)"), "S:AnnaParis");
  // A missing argument is Empty.
  EXPECT_EQ(Eval("JOIN(Name, 1)"), "S:Anna1");
  // b is Empty here, and Age + Empty keeps the integer 42 rather than turning it into a Double as
  // 1 + 2 does.
  EXPECT_EQ(Eval("JOIN(Age)"), "I:42");
}

// Only the main window's resolver removes quotes; a body of the global list has no owner,
// so its quoted texts and other names stay as written.
TEST_F(UserFunctions, GlobalBodiesKeepQuotedTexts) {
  Add("DASHED(a) = a + \"-\"");
  // The body's quoted "-" reaches the result with its quotes, because no resolver strips them.
  EXPECT_EQ(Eval("DASHED(Name)"), "S:Anna\"-\"");
}

// The body keeps everything after "=", including the leading space. A definition without "="
// leaves the name and body empty rather than throwing.
TEST_F(UserFunctions, DefinitionParts) {
  UserFunction& f = Add("AREA(w, h) = w * h");
  EXPECT_EQ(f.Name(), "AREA");
  EXPECT_EQ(f.Body(), " w * h");
  ASSERT_EQ(f.ParameterCount(), 2u);
  EXPECT_EQ(f.Parameters()[1], "h");
  UserFunction& g = Add("NOEQUALS");
  EXPECT_EQ(g.Name(), "");
  EXPECT_EQ(g.Body(), "");
}

TEST_F(UserFunctions, DefinitionErrors) {
  const struct {
    const char* definition;
    const char* message;
  } cases[] = {
      {"1x = 3", "Function \"1x = 3\" is not valid."},
      {"= 3", "Function \"= 3\" is not valid."},
      {"F) = 1", "Function header \"F) \" is not valid."},
      {"F(a, b = 1", "Function header \"F(a, b \" is not valid."},
      {"F(a + b) = 1", "Function parse error: delimitor \",\" expected between arguments."},
      {"F(a)) = 1", "no error"},
  };
  // Each definition goes into a fresh UserFunction, so rows do not affect each other. The message
  // stays "no error" unless SetDefinition throws.
  for (const auto& row : cases) {
    std::string message = "no error";
    try {
      UserFunction f;
      f.SetDefinition(row.definition);
    } catch (const ExpressionError& e) {
      message = e.what();
    }
    EXPECT_EQ(message, row.message) << row.definition;
  }
}

// Without an owner, "Age" in the body stays a text, and comparing it with 30 fails to convert.
// With the owner set to a parser whose handler resolves fields, Age becomes 42 and 42 > 30 gives
// true.
TEST_F(UserFunctions, BodyNamesFallBackToTheOwner) {
  UserFunction& older = Add("OLDER(n) = Age > n");
  EXPECT_EQ(Eval("OLDER(30)"), "convert: Could not convert \"Age\" to a number.");

  FakeFields fields;
  FieldResolver resolver(fields);
  resolver.SetRecord(1);
  ExpressionEvaluator parser;
  parser.text = "OLDER(30)";
  parser.onEvaluate = resolver.Handler(parser.regional);
  older.owner = &parser;
  EXPECT_EQ(parser.Evaluate(), Variant::Boolean(true));
  // The owner is cleared before the parser goes out of scope, so the global entry never points at
  // a destroyed parser.
  older.owner = nullptr;
}

TEST_F(UserFunctions, EndlessRecursionIsAnError) {
  UserFunction& loop = Add("LOOP(x) = LOOP(x)");
  // Without an owner the inner name is just a text.
  EXPECT_EQ(Eval("LOOP(1)"), "S:LOOP");
  ExpressionEvaluator parser;
  // With an owner, the inner LOOP(x) resolves to the function again on every level until the
  // nesting limit throws.
  loop.owner = &parser;
  parser.text = "LOOP(1)";
  try {
    parser.Evaluate();
    ADD_FAILURE() << "no error";
  } catch (const ExpressionError& e) {
    EXPECT_STREQ(e.what(), "Expression is nested too deeply.");
  }
  loop.owner = nullptr;
}

TEST_F(UserFunctions, DoublingTextEndsInAnError) {
  Add("DBL(x) = x + x");
  std::string nested = "\"ab\"";
  // Each DBL doubles the text. "ab" has 2 characters, so 40 levels would need 2 * 2^40 characters,
  // and the length limit is reached well before that.
  for (int i = 0; i < 40; ++i) nested = "DBL(" + nested + ")";
  EXPECT_EQ(Eval(nested), "convert: Text result is too long.");
}

TEST_F(UserFunctions, BodyErrorsComeFromTheCall) {
  // Add accepts the unbalanced body. The syntax error only appears when BROKEN is called, and it
  // surfaces from the outer Evaluate.
  Add("BROKEN = (1 + 2");
  EXPECT_EQ(Eval("BROKEN"), "parse: Compile error: syntax fault.");
}

TEST(ExprPrepared, EvaluatesTheKeptTreeAgain) {
  ExpressionEvaluator parser;
  int calls = 0;
  parser.text = "Counter + 1";
  parser.onEvaluate = [&calls](const std::string&, const CallArguments&, bool, const Variant&) {
    return ExpressionEvaluator::NameValue{Variant::Integer(++calls), true};
  };
  // Prepare builds the tree once. Each EvaluatePrepared runs it again and asks the event again, so
  // calls goes 1, 2 and the results are 2 and 3.
  parser.Prepare();
  EXPECT_EQ(parser.EvaluatePrepared(), Variant::Double(2));
  EXPECT_EQ(parser.EvaluatePrepared(), Variant::Double(3));
}

// TextOf shows 0.1 + 0.2 as "0.3". IntOf rounds half to even (2.5 gives 2, -3.5 gives -4) and
// gives -1 for true. Currency(12345) reads as 1.2345, so the value carries four implied decimals.
// ReadDecimal accepts "." and "5.", turns an underflow into 0, and returns false on overflow.
TEST(ExprConversions, TextIntFloatBool) {
  const Locale dot;
  EXPECT_EQ(TextOf(Variant::Double(0.1 + 0.2), dot), "0.3");
  EXPECT_EQ(TextOf(Variant::Double(1e20), dot), "1E20");
  EXPECT_EQ(TextOf(Variant::Boolean(true), dot), "True");
  EXPECT_EQ(TextOf(Variant::DateTime(kNewYearsEve1999), dot), "12/31/1999");
  EXPECT_EQ(TextOf(Variant::Double(INFINITY), dot), "INF");
  EXPECT_EQ(IntOf(Variant::Double(2.5), dot), 2);
  EXPECT_EQ(IntOf(Variant::Double(-3.5), dot), -4);
  EXPECT_EQ(IntOf(Variant::Boolean(true), dot), -1);
  EXPECT_EQ(IntOf(Variant::String("$FF"), dot), 255);
  EXPECT_THROW(IntOf(Variant::Double(1e300), dot), ConversionError);
  EXPECT_THROW(IntOf(Variant::String("x"), dot), ConversionError);
  EXPECT_DOUBLE_EQ(FloatOf(Variant::Currency(12345), dot), 1.2345);
  EXPECT_TRUE(BoolOf(Variant::String("tRUe"), dot));
  EXPECT_FALSE(BoolOf(Variant::String("0"), dot));
  EXPECT_FALSE(BoolOf(Variant::Null(), dot));
  EXPECT_THROW(BoolOf(Variant::String("maybe"), dot), ConversionError);
  double value = 1.0;
  EXPECT_TRUE(ReadDecimal(".", value));
  EXPECT_EQ(value, 0.0);
  EXPECT_TRUE(ReadDecimal("5.", value));
  EXPECT_EQ(value, 5.0);
  EXPECT_TRUE(ReadDecimal("1e-999", value));
  EXPECT_EQ(value, 0.0);
  EXPECT_FALSE(ReadDecimal("1e999", value));
  EXPECT_FALSE(ReadDecimal("1.2.3", value));
}

// RowMatches and a RowFilter built once must give the same answer for each expression. An empty or
// blank expression matches.
TEST(ExprRowTest, RowMatchesAndRowFilterAgree) {
  FakeFields fields;
  const Locale dot;
  const char* expressions[] = {"(City = \"Paris\") AND (Age > 30)", "Age < 18", "", "   "};
  const bool expected[] = {true, false, true, true};
  for (std::size_t i = 0; i < 4; ++i) {
    RowFilter filter(expressions[i], fields, dot);
    EXPECT_EQ(RowMatches(fields, dot, 1, expressions[i]), expected[i]) << expressions[i];
    EXPECT_EQ(filter.Matches(1), expected[i]) << expressions[i];
    // Record 0 matches for every expression here.
    EXPECT_TRUE(filter.Matches(0));
  }
  // Record 0 matches even with a malformed expression, while record 1 raises the syntax error.
  EXPECT_TRUE(RowMatches(fields, dot, 0, "a + b)"));
  EXPECT_THROW(RowMatches(fields, dot, 1, "a + b)"), ExpressionError);
  // "Foo" resolves to its own text, which does not convert to a boolean, so the row test throws
  // ConversionError.
  EXPECT_THROW(RowMatches(fields, dot, 1, "Foo"), ConversionError);
}

}  // namespace
}  // namespace tessaly
