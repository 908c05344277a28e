/*
 * Fills a message pattern's placeholders through FormatMessage, writing the number overload's
 * value as decimal text, and raises a message as ExpressionError or ConversionError.
 */
#include "expr/expression_errors.h"

#include <string>

#include "base/message_format.h"

namespace tessaly {

namespace expr_messages {

std::string Format(const char* pattern, const std::string& first, const std::string& second) {
  return FormatMessage(pattern, {first, second});
}

std::string Format(const char* pattern, const std::string& text, long long number) {
  return FormatMessage(pattern, {text, std::to_string(number)});
}

}  // namespace expr_messages

void ThrowParse(const std::string& message) { throw ExpressionError(message); }

void ThrowConvert(const std::string& message) { throw ConversionError(message); }

}  // namespace tessaly
