#include "expr/expression_errors.h"

#include <utility>

namespace tessaly {

namespace expr_messages {

namespace {

// Replaces the first placeholder at or after `from` and moves `from` past the value, so a
// value that itself holds a placeholder is left alone.
std::string ReplaceNext(std::string text, const char* placeholder, const std::string& value, std::size_t& from) {
  const auto at = text.find(placeholder, from);
  if (at == std::string::npos) return text;
  text.replace(at, 2, value);
  from = at + value.size();
  return text;
}

}  // namespace

std::string Format(const char* pattern, const std::string& first, const std::string& second) {
  std::size_t from = 0;
  std::string text = ReplaceNext(pattern, "%s", first, from);
  return ReplaceNext(std::move(text), "%s", second, from);
}

std::string Format(const char* pattern, const std::string& text, long long number) {
  std::size_t from = 0;
  std::string out = ReplaceNext(pattern, "%s", text, from);
  return ReplaceNext(std::move(out), "%d", std::to_string(number), from);
}

}  // namespace expr_messages

void ThrowParse(const std::string& message) { throw ExpressionError(message); }

void ThrowConvert(const std::string& message) { throw ConversionError(message); }

}  // namespace tessaly
