/*
 * Evaluates a filter expression against one record of a set of named fields. FieldResolver
 * upper-cases the field names once and, as the evaluator's name handler, replaces a name matching
 * one of them, ignoring case, with that field's value for the current record. RowFilter parses
 * once and re-evaluates per record, while RowMatches builds everything for a single call; record 0
 * and a blank expression match every row.
 */
#include "expr/row_filter.h"

#include "base/ascii_text.h"

#include "expr/expression_values.h"

namespace tessaly {

namespace {

bool SameUpper(const std::string& upper, const std::string& text) {
  if (upper.size() != text.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (AsciiUpper(text[i]) != upper[i]) return false;
  return true;
}

bool IsBlank(const std::string& text) { return TrimSpacesAndControls(text).empty(); }

}  // namespace

FieldResolver::FieldResolver(const RecordFields& fields) : fields_(fields) {
  const int count = fields.FieldCount();
  for (int i = 0; i < count; ++i) upperNames_.push_back(AsciiUpper(fields.FieldName(i)));
}

ExpressionEvaluator::NameValue FieldResolver::Resolve(const std::string& name, Variant value,
                                                      const Locale& locale) const {
  bool resolved = false;
  // The first field whose name matches wins; an unmatched name keeps the value the evaluator
  // passed and reports false.
  for (std::size_t i = 0; i < upperNames_.size(); ++i) {
    if (SameUpper(upperNames_[i], name)) {
      resolved = true;
      value = fields_.FieldValue(record_, static_cast<int>(i));
      break;
    }
  }
  // Only a text can begin or end with a quote or a name bracket (a date's text only
  // through an odd pattern), so other values skip building their text.
  if (value.Kind() != VariantKind::String && value.Kind() != VariantKind::DateTime) return {std::move(value), resolved};
  std::string text = value.Kind() == VariantKind::String ? value.AsString() : TextOf(value, locale);
  bool changed = false;
  // One leading and one trailing mark are removed independently, so "[a" becomes "a"; a DateTime
  // whose text changes becomes a String.
  if (!text.empty() && (text.front() == '"' || text.front() == '[')) {
    text.erase(0, 1);
    changed = true;
  }
  if (!text.empty() && (text.back() == '"' || text.back() == ']')) {
    text.pop_back();
    changed = true;
  }
  if (changed) value.SetString(text);
  return {std::move(value), resolved};
}

ExpressionEvaluator::EvaluateHandler FieldResolver::Handler(const Locale& locale) const {
  // The handler holds this resolver and the locale by reference, so both must outlive the
  // evaluator that stores it.
  return [this, &locale](const std::string& name, const CallArguments&, bool, const Variant& value) {
    return Resolve(name, value, locale);
  };
}

RowFilter::RowFilter(std::string expression, const RecordFields& fields, const Locale& locale)
    : blank_(IsBlank(expression)), resolver_(fields), parser_(locale) {
  parser_.text = std::move(expression);
  // The handler refers to the parser's own locale, which lives as long as parser_.
  parser_.onEvaluate = resolver_.Handler(parser_.regional);
}

bool RowFilter::Matches(std::int64_t record) {
  if (record == 0 || blank_) return true;
  // Resolve reads the record set here, so it must be set before each evaluation.
  resolver_.SetRecord(record);
  return BoolOf(parser_.EvaluatePrepared(), parser_.regional);
}

bool RowMatches(const RecordFields& fields, const Locale& locale, std::int64_t record, const std::string& expression) {
  if (record == 0 || IsBlank(expression)) return true;
  FieldResolver resolver(fields);
  resolver.SetRecord(record);
  ExpressionEvaluator parser(locale);
  parser.text = expression;
  parser.onEvaluate = resolver.Handler(parser.regional);
  return BoolOf(parser.Evaluate(), locale);
}

}  // namespace tessaly
