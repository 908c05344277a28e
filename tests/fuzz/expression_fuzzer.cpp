// libFuzzer target for the expression engine: lexing, compiling and evaluating arbitrary
// text with a field resolver over a few fake fields and one user-defined function.
//
// Input layout:
//   byte 0      bit 0: comma-decimal locale; bit 1: user functions before the event
//   the rest    the expression text
//
// The engine reports bad input as ExpressionError or ConversionError; those are
// expected. Anything else (another exception, a crash, a sanitizer report, a leak, a
// hang, unbounded memory) is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "expr/expression_errors.h"
#include "expr/expression_evaluator.h"
#include "expr/row_filter.h"
#include "model/locale.h"

namespace {

class FakeFields : public tessaly::RecordFields {
 public:
  int FieldCount() const override { return static_cast<int>(names_.size()); }
  std::string FieldName(int i) const override { return names_[static_cast<std::size_t>(i)]; }
  tessaly::Variant FieldValue(std::int64_t, int i) const override { return values_[static_cast<std::size_t>(i)]; }

 private:
  std::vector<std::string> names_{"City", "Age", "Born", "Score", "Missing", "Big"};
  std::vector<tessaly::Variant> values_{
      tessaly::Variant::String("Paris"), tessaly::Variant::Integer(42), tessaly::Variant::DateTime(36525.75),
      tessaly::Variant::Double(1.5),     tessaly::Variant::Null(),      tessaly::Variant::Unsigned(UINT64_MAX)};
};

tessaly::Locale CommaLocale() {
  tessaly::Locale locale;
  locale.decimalSeparator = ',';
  locale.thousandSeparator = '.';
  locale.SetShortDatePattern("%d.%m.%Y");
  locale.longTimePattern = "%H:%M:%S";
  locale.currencySymbol = "EUR";
  return locale;
}

// A function whose body names are resolved through a parser, so recursion is reachable.
tessaly::UserFunction& UserFunction() {
  static tessaly::UserFunction& function = tessaly::GlobalParserFunctions().Add("TWICE(a, b) = a * 2 + b");
  return function;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const FakeFields fields;
  static const tessaly::Locale dot;
  static const tessaly::Locale comma = CommaLocale();
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  tessaly::FieldResolver resolver(fields);
  resolver.SetRecord(1);
  tessaly::ExpressionEvaluator parser((data[0] & 1) != 0 ? comma : dot);
  parser.text = text;
  parser.processBeforeEvent = (data[0] & 2) != 0;
  parser.onEvaluate = resolver.Handler(parser.regional);
  parser.clock = [] { return 44000.25; };
  UserFunction().owner = &parser;
  try {
    parser.Evaluate();
  } catch (const tessaly::ExpressionError&) {
  } catch (const tessaly::ConversionError&) {
  }
  UserFunction().owner = nullptr;
  return 0;
}
