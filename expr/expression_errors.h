// Errors of the expression engine and their message texts. Parse, compile and structure
// errors are ExpressionError; values that cannot be converted or computed are
// ConversionError. Both carry only their message.
#pragma once

#include <stdexcept>
#include <string>

#include "base/error.h"

namespace tessaly {

// Raised through ThrowParse for unreadable text, invalid function definitions and nesting past the
// depth limits, so callers can catch these apart from conversion failures.
class ExpressionError : public Error {
 public:
  using Error::Error;
};

// Raised through ThrowConvert while evaluating, for example when a number token that ReadDecimal
// rejected is finally evaluated.
class ConversionError : public Error {
 public:
  using Error::Error;
};

namespace expr_messages {
// Filled by the text-and-number Format: the character as text and its position as the number.
inline constexpr const char* kIllegalCharacter = "Parse error: illegal character \"%s\" at position %d.";
inline constexpr const char* kParenthesisMismatch = "Compile error: parenthesis mismatch.";
inline constexpr const char* kSyntaxFault = "Compile error: syntax fault.";
inline constexpr const char* kFunctionParseError = "Function parse error.";
inline constexpr const char* kSyntaxTreeFault = "Calculate error: syntax tree fault.";
inline constexpr const char* kFunctionNotValid = "Function \"%s\" is not valid.";
inline constexpr const char* kFunctionHeaderNotValid = "Function header \"%s\" is not valid.";
// Filled with "," when two parameter names of a function header follow each other without a
// delimiter.
inline constexpr const char* kDelimiterExpected = "Function parse error: delimitor \"%s\" expected between arguments.";
inline constexpr const char* kNestedTooDeeply = "Expression is nested too deeply.";
// The limit equals kMaxCallArguments, and Bind checks it only for names that go to name
// resolution, not for built-in functions.
inline constexpr const char* kTooManyArguments = "Too many arguments in call of \"%s\" (at most 11).";
inline constexpr const char* kMissingArgument = "Too few arguments in call of \"%s\".";

inline constexpr const char* kNotANumber = "Could not convert \"%s\" to a number.";
inline constexpr const char* kNotAnInteger = "Could not convert \"%s\" to an integer.";
inline constexpr const char* kNotABoolean = "Could not convert \"%s\" to a Boolean.";
inline constexpr const char* kNotADate = "Could not convert \"%s\" to a date.";
inline constexpr const char* kCannotCompare = "Could not compare \"%s\" with \"%s\".";
inline constexpr const char* kDivisionByZero = "Division by zero.";
inline constexpr const char* kFloatOverflow = "Floating point overflow.";
inline constexpr const char* kInvalidFloatOperation = "Invalid floating point operation.";
inline constexpr const char* kIntegerOverflow = "Integer overflow.";
inline constexpr const char* kTextTooLong = "Text result is too long.";
// The code is passed in as text, so it fills the "%s" rather than a "%d".
inline constexpr const char* kCharacterCode = "Character code %s is out of range (0 to 255).";
inline constexpr const char* kDateEncode = "Invalid argument to date encode.";
inline constexpr const char* kTimeEncode = "Invalid argument to time encode.";
inline constexpr const char* kDateOutOfRange = "Date value out of range.";

// The pattern with each "%s" replaced, in order, by the arguments, and "%d" by the number.
std::string Format(const char* pattern, const std::string& first, const std::string& second = {});
// For patterns with one text and one number; the number is written by std::to_string, so 7 fills
// "%d" as "7".
std::string Format(const char* pattern, const std::string& text, long long number);
}  // namespace expr_messages

// Neither returns, so callers can use them on paths that must otherwise produce a value, and
// inside lambdas.
[[noreturn]] void ThrowParse(const std::string& message);
[[noreturn]] void ThrowConvert(const std::string& message);

}  // namespace tessaly
