// The expression engine's value conversions: text(), int(), float() and bool() of a value,
// the numeric coercion of "-", "*", "/" and "^", decimal literals, and the comparison of
// two values. Every failure is an ConversionError.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/locale.h"
#include "reader/variant.h"

namespace tessaly {

// Longest text an expression may build (concatenation, padding, replacing), so hostile
// expressions end in an error instead of exhausting memory.
inline constexpr std::size_t kMaxExpressionText = 16u << 20;

// Empty and Null "", numbers in the general format with the locale's decimal separator,
// Booleans "True"/"False", date-times as short date plus the time when it is not midnight.
std::string TextOf(const Variant& value, const Locale& locale);
// Doubles round to the nearest integer, halves to even; Strings read as decimal or hex
// ("$", "0x") integers or as numbers; Booleans -1/0; Null and Empty 0.
std::int64_t IntOf(const Variant& value, const Locale& locale);
// Strings are read with the locale's decimal separator; Null and Empty are 0.
double FloatOf(const Variant& value, const Locale& locale);
// Numbers are true when not 0; Strings "True"/"False" in any case or a number; Null false.
bool BoolOf(const Variant& value, const Locale& locale);

// The numeric coercion: an Integer, a Double or a DateTime (see NumericOf in the .cpp).
Variant NumericOf(const Variant& value, const Locale& locale);

// A decimal literal with "." as the point: optional sign, digits, optional "." and digits,
// optional exponent; blanks around it are allowed and a lone "." is 0.
bool ReadDecimal(std::string_view text, double& out);
// Decimal digits with an optional sign, or hexadecimal after "$" or "0x"; blanks around
// are allowed. False when the text is no such integer or does not fit 64 bits.
bool ReadIntegerText(std::string_view text, std::int64_t& out);
// As ReadDecimal, but an integer literal that fits 64 bits gives an Integer.
bool ReadNumber(std::string_view text, Variant& out);

// <0, 0, >0. Null and Empty equal each other and are smaller than any value; Strings
// compare byte-wise; a String against a number is read as a number, against a DateTime
// as a date and time, against a Boolean as a Boolean.
int CompareValues(const Variant& a, const Variant& b, const Locale& locale);

// "+": with `stringRule`, one String and one other value concatenate their texts. Two
// Strings concatenate; Null with anything is Null; else numeric addition.
Variant AddValues(const Variant& a, const Variant& b, const Locale& locale, bool stringRule);
// "-", "*", "/" on the coerced operands (op::kSubtract, op::kMultiply, op::kDivide).
Variant ArithmeticOf(int rank, const Variant& a, const Variant& b, const Locale& locale);
// L raised to R: repeated squaring for integral exponents, exp(R ln L) otherwise.
double PowerOf(double base, double exponent);
// A finite double, or the overflow / invalid-operation error.
double CheckedFloat(double value);
// Rounds to the nearest integer, halves to even; error outside the 64-bit range.
std::int64_t RoundToInteger(double value);

// Throws the "text too long" error when `size` is past kMaxExpressionText.
void CheckTextSize(std::size_t size);
// Bytes <= 32 removed from the start and/or the end.

}  // namespace tessaly
