// Evaluation of operator nodes: the operand-count check, arithmetic, comparison, the
// logical and bitwise "AND"/"OR"/"NOT", and the factorial "!".
#include <cmath>

#include "expr/expression_errors.h"
#include "expr/expression_node.h"
#include "expr/expression_values.h"

namespace tessaly {

namespace {

bool IsLogical(const Variant& v) { return v.Kind() == VariantKind::Boolean || v.Kind() == VariantKind::String; }

// Booleans (and texts, read as Booleans) give the logical result, numbers the bitwise one.
Variant AndOr(int rank, const Variant& a, const Variant& b, const Locale& locale) {
  if (a.IsNullOrEmpty() || b.IsNullOrEmpty()) return Variant::Null();
  if (IsLogical(a) || IsLogical(b)) {
    const bool x = BoolOf(a, locale);
    const bool y = BoolOf(b, locale);
    return Variant::Boolean(rank == op::kAnd ? (x && y) : (x || y));
  }
  const std::int64_t x = IntOf(a, locale);
  const std::int64_t y = IntOf(b, locale);
  return Variant::Integer(rank == op::kAnd ? (x & y) : (x | y));
}

Variant Not(const Variant& a, const Locale& locale) {
  if (a.IsNullOrEmpty()) return Variant::Null();
  if (IsLogical(a)) return Variant::Boolean(!BoolOf(a, locale));
  return Variant::Integer(~IntOf(a, locale));
}

// n × (n−1) × … × 1 of the rounded operand, n itself when n ≤ 1; an Integer while it fits,
// then a Double; past 170! no double holds the result.
Variant Factorial(const Variant& a, const Locale& locale) {
  const std::int64_t n = IntOf(a, locale);
  if (n <= 1) return Variant::Integer(n);
  if (n > 170) ThrowConvert(expr_messages::kFloatOverflow);
  if (n <= 20) {
    std::int64_t product = 1;
    for (std::int64_t i = 2; i <= n; ++i) product *= i;
    return Variant::Integer(product);
  }
  double product = 1.0;
  for (std::int64_t i = 2; i <= n; ++i) product *= static_cast<double>(i);
  return Variant::Double(product);
}

bool Compared(int rank, int order) {
  switch (rank) {
    case op::kEqual: return order == 0;
    case op::kLess: return order < 0;
    case op::kGreater: return order > 0;
    case op::kLessEqual: return order <= 0;
    case op::kGreaterEqual: return order >= 0;
    default: return order != 0;  // "<>" and "!="
  }
}

}  // namespace

Variant EvaluateOperator(int rank, const ExpressionNode& node, EvaluationContext& context) {
  // An operator outside the table (rank 0) counts 0 operands and has nothing to compute.
  if (rank == 0 || node.ChildCount() != static_cast<std::size_t>(OperandCount(rank)))
    ThrowParse(expr_messages::kSyntaxTreeFault);
  const Locale& locale = context.locale;
  const Variant left = node.Child(0).Evaluate(context);
  if (rank == op::kFactorial) return Factorial(left, locale);
  if (rank == op::kNot) return Not(left, locale);
  const Variant right = node.Child(1).Evaluate(context);
  switch (rank) {
    case op::kAdd: return AddValues(left, right, locale, true);
    case op::kSubtract:
    case op::kMultiply:
    case op::kDivide: return ArithmeticOf(rank, left, right, locale);
    case op::kPower:
      return Variant::Double(PowerOf(NumericOf(left, locale).ToDouble(), NumericOf(right, locale).ToDouble()));
    case op::kAnd:
    case op::kOr: return AndOr(rank, left, right, locale);
    default: return Variant::Boolean(Compared(rank, CompareValues(left, right, locale)));
  }
}

}  // namespace tessaly
