/*
 * Converts expression values between kinds and carries out the arithmetic and comparison built on
 * those conversions. Texts are read by ReadIntegerText and ReadDecimal, with ReadLocaleFloat first
 * turning the locale's decimal separator into "." for them. IntOf, FloatOf and BoolOf reduce any
 * value to one machine type, while NumericOf strips separators and currency signs to reach the
 * Integer, Double or DateTime that "-", "*" and "/" work on. Integer results are kept while the
 * 64-bit operation does not overflow and otherwise fall back to doubles, which CheckedFloat turns
 * into conversion errors once they are NaN or infinite; CheckTextSize caps every concatenation.
 */
#include "expr/expression_values.h"

#include "base/ascii_text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "expr/expression_dates.h"
#include "expr/expression_errors.h"
#include "expr/lexer.h"
#include "model/data_grid.h"

namespace tessaly {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsText(const Variant& v) { return v.Kind() == VariantKind::String; }

// The text of a Double as the general format shows it; non-finite values by name.
std::string DoubleText(double value, const Locale& locale) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  return GeneralFloatText(value, locale.decimalSeparator);
}

// A String read with the locale's decimal separator (a "." is refused where the locale
// uses another separator).
bool ReadLocaleFloat(std::string_view text, const Locale& locale, double& out) {
  std::string copy(TrimSpacesAndControls(text));
  // Where the separator is not ".", the two forms cannot mix: with "," as separator, "1,5" becomes
  // "1.5" and reads 1.5, while "1.5" is refused.
  if (locale.decimalSeparator != '.') {
    if (copy.find('.') != std::string::npos) return false;
    for (char& c : copy)
      if (c == locale.decimalSeparator) c = '.';
  }
  return ReadDecimal(copy, out);
}

bool IsIntegral(const Variant& v) {
  // An Unsigned counts as integral only up to INT64_MAX, so the cast in IntegralOf keeps its
  // value; larger ones take the double path of AddValues.
  return v.Kind() == VariantKind::Integer || v.Kind() == VariantKind::Boolean ||
         (v.Kind() == VariantKind::Unsigned && v.AsUnsigned() <= static_cast<std::uint64_t>(INT64_MAX));
}

std::int64_t IntegralOf(const Variant& v) {
  // True is -1, all bits set, the same reading IntOf gives, so integer sums and bitwise results
  // agree.
  if (v.Kind() == VariantKind::Boolean) return v.AsBoolean() ? -1 : 0;
  if (v.Kind() == VariantKind::Unsigned) return static_cast<std::int64_t>(v.AsUnsigned());
  return v.AsInteger();
}

Variant Concatenated(const std::string& a, const std::string& b) {
  // Checked before reserving, so an oversized result throws instead of allocating.
  CheckTextSize(a.size() + b.size());
  Variant out;
  std::string& text = out.MutableString();
  text.reserve(a.size() + b.size());
  text += a;
  text += b;
  return out;
}

// A date-time result when exactly the operands named are DateTimes, else a Double.
Variant DoubleOrDate(double value, bool isDate) {
  // Checked before wrapping, so a NaN or infinite result throws rather than becoming a date.
  value = CheckedFloat(value);
  return isDate ? Variant::DateTime(value) : Variant::Double(value);
}

int Sign(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

bool ReadIntegerText(std::string_view text, std::int64_t& out) {
  text = TrimSpacesAndControls(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text[0] == '$') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return false;
  std::uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  // from_chars on an unsigned type accepts neither a sign nor a prefix and must use every
  // character, so "12a", "$-5" and more than 16 hex digits all fail.
  if (error != std::errc() || end != text.data() + text.size()) return false;
  const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  // Positive hex skips the range test below: any 64-bit pattern is taken as is.
  if (base == 16 && !negative) {
    out = static_cast<std::int64_t>(magnitude);  // "$FFFFFFFFFFFFFFFF" is -1, as a 64-bit pattern
    return true;
  }
  // The negative side may reach one past INT64_MAX: "-9223372036854775808" gives magnitude 2^63,
  // and 0 - magnitude wraps to INT64_MIN.
  if (magnitude > limit + (negative ? 1 : 0)) return false;
  out = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

void CheckTextSize(std::size_t size) {
  if (size > kMaxExpressionText) ThrowConvert(expr_messages::kTextTooLong);
}

double CheckedFloat(double value) {
  if (std::isnan(value)) ThrowConvert(expr_messages::kInvalidFloatOperation);
  if (std::isinf(value)) ThrowConvert(expr_messages::kFloatOverflow);
  return value;
}

std::int64_t RoundToInteger(double value) {
  // nearbyint in the default rounding mode rounds halves to the even neighbour.
  const double rounded = std::nearbyint(value);
  // Written as a negated range test so NaN fails too; -2^63 fits but 2^63 does not, so 9.3e18
  // throws.
  if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
    ThrowConvert(expr_messages::kIntegerOverflow);
  return static_cast<std::int64_t>(rounded);
}

bool ReadDecimal(std::string_view text, double& out) {
  text = TrimSpacesAndControls(text);
  std::size_t i = 0;
  std::string clean;
  // from_chars rejects a leading "+", so only a "-" is copied into the text it reads.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') clean += '-';
    ++i;
  }
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) clean += text[i++], ++digits;
  bool point = false;
  if (i < text.size() && text[i] == '.') {
    point = true;
    clean += text[i++];
    while (i < text.size() && IsDigit(text[i])) clean += text[i++], ++digits;
  }
  // Digits counts integer and fraction digits together: "." and "-." read as 0, but "+", "e5" and
  // ".e5" fail.
  if (digits == 0) {
    if (!point || i != text.size()) return false;
    out = 0.0;  // a lone "." reads as 0
    return true;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    clean += text[i++];
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) clean += text[i++];
    std::size_t exponentDigits = 0;
    while (i < text.size() && IsDigit(text[i])) clean += text[i++], ++exponentDigits;
    // "1e" and "1e+" fail here rather than reading as 1.
    if (exponentDigits == 0) return false;
  }
  if (i != text.size()) return false;
  double value = 0.0;
  const auto [end, error] = std::from_chars(clean.data(), clean.data() + clean.size(), value);
  if (end != clean.data() + clean.size()) return false;
  // from_chars reports both overflow and underflow as out of range; a "-" after the exponent mark
  // tells them apart, so "1e-400" reads 0 and "1e400" fails.
  if (error == std::errc::result_out_of_range) {
    // Underflow reads as zero; overflow is no number this engine can hold.
    const auto e = clean.find_first_of("eE");
    if (e == std::string::npos || clean.find('-', e) == std::string::npos) return false;
    value = 0.0;
  } else if (error != std::errc()) {
    return false;
  }
  out = value;
  return true;
}

bool ReadNumber(std::string_view text, Variant& out) {
  const std::string_view trimmed = TrimSpacesAndControls(text);
  // Texts without ".", "e", "$" or "x" try the integer reader first: "42" gives an Integer, while
  // a digit run too long for 64 bits falls through and becomes a Double.
  if (trimmed.find_first_of(".eE$xX") == std::string_view::npos) {
    std::int64_t integer = 0;
    if (ReadIntegerText(trimmed, integer)) {
      out.SetInteger(integer);
      return true;
    }
  }
  double value = 0.0;
  if (!ReadDecimal(trimmed, value)) return false;
  out.SetDouble(value);
  return true;
}

std::string TextOf(const Variant& value, const Locale& locale) {
  switch (value.Kind()) {
    case VariantKind::Empty:
    case VariantKind::Null: return {};
    case VariantKind::String: return value.AsString();
    case VariantKind::Double: return DoubleText(value.AsDouble(), locale);
    // The date is checked before formatting; Integer, Boolean and Unsigned go to ValueText below.
    case VariantKind::DateTime: return locale.FormatDateTime(CheckedDateTime(value.AsDateTime()));
    default: return ValueText(value, locale);
  }
}

// Strings are tried as exact integers before floats, so "$FF" is 255 and "2.5" rounds to 2, "3.5"
// to 4; Doubles and DateTimes round the same way.
std::int64_t IntOf(const Variant& value, const Locale& locale) {
  switch (value.Kind()) {
    case VariantKind::Empty:
    case VariantKind::Null: return 0;
    case VariantKind::Integer: return value.AsInteger();
    case VariantKind::Boolean: return value.AsBoolean() ? -1 : 0;
    case VariantKind::Unsigned:
      if (value.AsUnsigned() > static_cast<std::uint64_t>(INT64_MAX)) ThrowConvert(expr_messages::kIntegerOverflow);
      return static_cast<std::int64_t>(value.AsUnsigned());
    case VariantKind::String: {
      std::int64_t integer = 0;
      if (ReadIntegerText(value.AsString(), integer)) return integer;
      double number = 0.0;
      if (ReadLocaleFloat(value.AsString(), locale, number)) return RoundToInteger(number);
      ThrowConvert(expr_messages::Format(expr_messages::kNotAnInteger, value.AsString()));
    }
    default: return RoundToInteger(value.ToDouble());
  }
}

double FloatOf(const Variant& value, const Locale& locale) {
  if (value.IsNullOrEmpty()) return 0.0;
  // Text is read only as a decimal with the locale separator, so hex such as "$FF" is an error
  // here.
  if (!IsText(value)) return value.ToDouble();
  double number = 0.0;
  if (!ReadLocaleFloat(value.AsString(), locale, number))
    ThrowConvert(expr_messages::Format(expr_messages::kNotANumber, value.AsString()));
  return number;
}

bool BoolOf(const Variant& value, const Locale& locale) {
  if (value.IsNullOrEmpty()) return false;
  if (value.Kind() == VariantKind::Boolean) return value.AsBoolean();
  if (!IsText(value)) return value.ToDouble() != 0.0;
  // Words are matched after trimming and lower-casing, so " TRUE " is true; a numeric text is true
  // unless it reads 0, and anything else throws.
  const std::string lower = AsciiLower(TrimSpacesAndControls(value.AsString()));
  if (lower == "true") return true;
  if (lower == "false") return false;
  double number = 0.0;
  if (ReadLocaleFloat(value.AsString(), locale, number)) return number != 0.0;
  ThrowConvert(expr_messages::Format(expr_messages::kNotABoolean, value.AsString()));
}

// 1. Null or Empty: the Integer 0.
// 2. A DateTime whose text shows a date or time separator and reads back stays itself.
// 3. Otherwise its text without thousands separators (and without "," where "," is not
//    the decimal separator) and without the currency symbol (or the first "$"), read as a
//    decimal number with the locale's separator; the Integer 0 when that fails.
Variant NumericOf(const Variant& value, const Locale& locale) {
  // Integers pass unchanged; every other kind is read back from its text, so a Double round-trips
  // through the general format.
  switch (value.Kind()) {
    case VariantKind::Empty:
    case VariantKind::Null: return Variant::Integer(0);
    case VariantKind::Integer: return value;
    default: break;
  }
  std::string text = TextOf(value, locale);
  // A DateTime is kept only when its text shows a separator and reads back as a date; otherwise
  // its text is parsed as a number below.
  if (value.Kind() == VariantKind::DateTime && (text.find(locale.DateSeparator()) != std::string::npos ||
                                                text.find(locale.TimeSeparator()) != std::string::npos)) {
    double back = 0.0;
    if (TryReadDateTime(text, locale, back)) return value;
  }
  std::string kept;
  kept.reserve(text.size());
  for (const char c : text) {
    // A thousands separator equal to the decimal one is kept; with "." decimal and "," thousands,
    // "$1,234.5" becomes "$1234.5".
    const bool thousands = c == locale.thousandSeparator && c != locale.decimalSeparator;
    const bool comma = c == ',' && locale.decimalSeparator != ',';
    if (!thousands && !comma) kept += c;
  }
  // Only the first occurrence of the currency symbol is removed, or of "$" when the symbol is
  // absent: "$1234.5" becomes "1234.5", a Double.
  std::size_t symbol = locale.currencySymbol.empty() ? std::string::npos : kept.find(locale.currencySymbol);
  if (symbol != std::string::npos) {
    kept.erase(symbol, locale.currencySymbol.size());
  } else if ((symbol = kept.find('$')) != std::string::npos) {
    kept.erase(symbol, 1);
  }
  if (locale.decimalSeparator != '.') {
    // A "." left where the locale uses another separator gives 0 rather than an error.
    if (kept.find('.') != std::string::npos) return Variant::Integer(0);
    for (char& c : kept)
      if (c == locale.decimalSeparator) c = '.';
  }
  Variant number;
  // Failure also gives 0, not an error, so "abc" - 1 is -1.
  if (!ReadNumber(kept, number)) return Variant::Integer(0);
  return number;
}

int CompareValues(const Variant& a, const Variant& b, const Locale& locale) {
  const bool aMissing = a.IsNullOrEmpty();
  const bool bMissing = b.IsNullOrEmpty();
  // Missing values sort before everything, and two missing values are equal.
  if (aMissing || bMissing) return aMissing == bMissing ? 0 : (aMissing ? -1 : 1);
  if (IsText(a) && IsText(b)) {
    // Byte-wise, so case matters: "B" sorts before "a".
    const int c = a.AsString().compare(b.AsString());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (IsText(a) || IsText(b)) {
    const Variant& text = IsText(a) ? a : b;
    const Variant& other = IsText(a) ? b : a;
    double left = 0.0;
    double right = other.ToDouble();
    if (other.Kind() == VariantKind::Boolean) {
      // The text becomes -1 or 0, the numbers IntOf gives Booleans, so "true" compares equal to
      // True.
      left = BoolOf(text, locale) ? -1.0 : 0.0;
    } else if (other.Kind() == VariantKind::DateTime) {
      // The text is tried as a date first, then as a plain number, before the error.
      if (!TryReadDateTime(text.AsString(), locale, left) && !ReadLocaleFloat(text.AsString(), locale, left))
        ThrowConvert(expr_messages::Format(expr_messages::kNotADate, text.AsString()));
    } else {
      left = FloatOf(text, locale);
    }
    // The text was put on the left, so the order is swapped back when it was b.
    return IsText(a) ? Sign(left, right) : Sign(right, left);
  }
  return CompareVariants(a, b);
}

Variant AddValues(const Variant& a, const Variant& b, const Locale& locale, bool stringRule) {
  // With the rule, exactly one String makes both sides text: "a" + 1 is "a1", and "a" + Null is
  // "a" since Null's text is empty.
  if (stringRule && IsText(a) != IsText(b)) return Concatenated(TextOf(a, locale), TextOf(b, locale));
  if (IsText(a) && IsText(b)) return Concatenated(a.AsString(), b.AsString());
  // Only Null propagates; Empty becomes the Integer 0 on the next lines.
  if (a.Kind() == VariantKind::Null || b.Kind() == VariantKind::Null) return Variant::Null();
  const Variant x = IsText(a) ? Variant::Double(FloatOf(a, locale)) : (a.IsNullOrEmpty() ? Variant::Integer(0) : a);
  const Variant y = IsText(b) ? Variant::Double(FloatOf(b, locale)) : (b.IsNullOrEmpty() ? Variant::Integer(0) : b);
  if (IsIntegral(x) && IsIntegral(y)) {
    std::int64_t sum = 0;
    // On overflow the sum falls through to doubles: INT64_MAX + 1 gives the Double
    // 9223372036854775808.
    if (!__builtin_add_overflow(IntegralOf(x), IntegralOf(y), &sum)) return Variant::Integer(sum);
  }
  // Either operand being a DateTime makes the sum a DateTime.
  const bool isDate = x.Kind() == VariantKind::DateTime || y.Kind() == VariantKind::DateTime;
  return DoubleOrDate(x.ToDouble() + y.ToDouble(), isDate);
}

Variant ArithmeticOf(int rank, const Variant& a, const Variant& b, const Locale& locale) {
  const Variant x = NumericOf(a, locale);
  const Variant y = NumericOf(b, locale);
  // The integer path needs both coerced values to be Integers; any Double or DateTime uses
  // doubles.
  const bool ints = x.Kind() == VariantKind::Integer && y.Kind() == VariantKind::Integer;
  std::int64_t result = 0;
  switch (rank) {
    case op::kSubtract:
      if (ints && !__builtin_sub_overflow(x.AsInteger(), y.AsInteger(), &result)) return Variant::Integer(result);
      // A DateTime minus a non-date stays a DateTime; two DateTimes give a plain Double.
      return DoubleOrDate(x.ToDouble() - y.ToDouble(),
                          x.Kind() == VariantKind::DateTime && y.Kind() != VariantKind::DateTime);
    case op::kMultiply:
      if (ints && !__builtin_mul_overflow(x.AsInteger(), y.AsInteger(), &result)) return Variant::Integer(result);
      return Variant::Double(CheckedFloat(x.ToDouble() * y.ToDouble()));
    default:
      // Tested before dividing, so x / 0 is an error instead of an infinity or NaN; division
      // always gives a Double, 6 / 3 is 2.0.
      if (y.ToDouble() == 0.0) ThrowConvert(expr_messages::kDivisionByZero);
      return Variant::Double(CheckedFloat(x.ToDouble() / y.ToDouble()));
  }
}

double PowerOf(double base, double exponent) {
  // Tested first, so 0 ^ 0 is 1.
  if (exponent == 0.0) return 1.0;
  if (base == 0.0 && exponent > 0.0) return 0.0;
  // Integral exponents up to 2^31 - 1 use squaring: 3 ^ 5 takes n = 5, result 3 and factor 9, then
  // factor 81, then result 3 × 81 = 243.
  if (std::trunc(exponent) == exponent && std::fabs(exponent) <= 2147483647.0) {
    auto n = static_cast<std::int64_t>(std::fabs(exponent));
    double result = 1.0;
    double factor = base;
    while (n > 0) {
      if ((n & 1) != 0) result *= factor;
      factor *= factor;
      n >>= 1;
    }
    if (exponent < 0.0) {
      // A zero power under a negative exponent, as in 0 ^ -1, is reported as division by zero; 2 ^
      // -2 gives 1 / 4 = 0.25.
      if (result == 0.0) ThrowConvert(expr_messages::kDivisionByZero);
      result = 1.0 / result;
    }
    return CheckedFloat(result);
  }
  // A negative base has no real logarithm, so (-8) ^ 0.5 is NaN and ends in the invalid-operation
  // error.
  return CheckedFloat(std::exp(exponent * std::log(base)));
}

}  // namespace tessaly
