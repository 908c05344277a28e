// The row test of the filter and the export's row condition: an expression evaluated per
// record, its names resolved against the fields of the record (the field resolver), and
// a compiled-once form for loops over many records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "expr/expression_evaluator.h"
#include "model/locale.h"
#include "reader/variant.h"

namespace tessaly {

// The fields an expression can name and their values per record; records are 1-based.
class RecordFields {
 public:
  virtual ~RecordFields() = default;
  virtual int FieldCount() const = 0;
  virtual std::string FieldName(int i) const = 0;  // 0-based, in field order
  virtual Variant FieldValue(std::int64_t record, int i) const = 0;
};

// The OnEvaluate handler that gives a name the value of the current record's field of that
// name (compared upper-cased, first match in field order), and turns the text «"Paris"»
// into «Paris»: a leading `"` or `[` and a trailing `"` or `]` are removed from the text
// of whatever value the name has then.
class FieldResolver {
 public:
  // The field names are read once, here.
  explicit FieldResolver(const RecordFields& fields);

  void SetRecord(std::int64_t record) { record_ = record; }
  ExpressionEvaluator::NameValue Resolve(const std::string& name, Variant value, const Locale& locale) const;
  // The handler form, for ExpressionEvaluator::OnEvaluate.
  // The handler for an evaluator that shows dates in `locale`.
  ExpressionEvaluator::EvaluateHandler Handler(const Locale& locale) const;

 private:
  const RecordFields& fields_;
  std::vector<std::string> upperNames_;
  std::int64_t record_ = 0;
};

// An expression compiled once and evaluated per record with the same results as
// RowMatches; NOW, GETDATE and RANDOM are still evaluated for every record.
class RowFilter {
 public:
  RowFilter(std::string expression, const RecordFields& fields, const Locale& locale);
  RowFilter(const RowFilter&) = delete;
  RowFilter& operator=(const RowFilter&) = delete;

  // True for record 0 and a blank expression; otherwise bool() of the value. The
  // expression is compiled at the first record that needs it; errors pass to the caller.
  bool Matches(std::int64_t record);
  ExpressionEvaluator& Parser() { return parser_; }

 private:
  bool blank_;
  FieldResolver resolver_;
  ExpressionEvaluator parser_;
};

// The row test with a fresh parser for one record (compiles the expression each time).
bool RowMatches(const RecordFields& fields, const Locale& locale, std::int64_t record, const std::string& expression);

}  // namespace tessaly
