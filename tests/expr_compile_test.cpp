// Compiling token lists into trees: splitting at the operator of lowest rank, brackets,
// calls and their arguments, the unary operators, and the compile errors.
#include <gtest/gtest.h>

#include <string>

#include "expr/expression_errors.h"
#include "expr/expression_evaluator.h"
#include "expr/expression_node.h"

namespace tessaly {
namespace {

// The tree in prefix form: «op(left,right)», «F(a,b)», a leaf's token, «_» for no token.
std::string Shape(const ExpressionNode& node) {
  // Recurses over the children in order, so one string captures the whole tree; a leaf returns its
  // token with no brackets.
  std::string out = node.Token() != nullptr ? node.Token()->text : "_";
  if (node.ChildCount() == 0) return out;
  out += "(";
  for (std::size_t i = 0; i < node.ChildCount(); ++i) {
    if (i > 0) out += ",";
    out += Shape(node.Child(i));
  }
  return out + ")";
}

std::string Compiled(const std::string& text) {
  const CompiledExpression program(text, nullptr, '.');
  return Shape(program.Root());
}

// Only ExpressionError is caught, so any other exception escapes and fails the test; a text that
// compiles gives "no error".
std::string CompileError(const std::string& text) {
  try {
    Compiled(text);
  } catch (const ExpressionError& e) {
    return e.what();
  }
  return "no error";
}

struct ShapeCase {
  const char* name;
  const char* text;
  const char* shape;
};

// Operators of equal rank split at their first occurrence, so 10 - 4 - 3 groups to the right. A
// unary sign becomes a binary node with an empty left child, and "x * -1" shows the adjacent
// operators read as one token. A trailing empty argument is dropped, while an empty middle one
// stays as "_".
const ShapeCase kShapes[] = {
    {"empty", "", "_"},
    {"leaf", "a", "a"},
    {"plus_loosest", "1 + 2 * 3", "+(1,*(2,3))"},
    {"same_rank_groups_right", "10 - 4 - 3", "-(10,-(4,3))"},
    {"power_right", "2 ^ 3 ^ 2", "^(2,^(3,2))"},
    {"comparison_binds_tighter", "a + 1 = 3", "+(a,=(1,3))"},
    {"and_splits_conditions", "(A = 1) AND (B = 2)", "AND(=(A,1),=(B,2))"},
    {"and_before_or", "(a) OR (b) AND (c)", "AND(OR(a,b),c)"},
    {"enclosing_brackets_stripped", "((a))", "a"},
    {"bracketed_leaf_keeps_its_token", "(5)", "5"},
    {"empty_brackets", "()", "_"},
    {"leading_minus", "-5", "-(_,5)"},
    {"leading_plus", "+5", "+(_,5)"},
    {"bracketed_negative", "2 * (-1)", "*(2,-(_,1))"},
    {"unknown_operator_first", "x * -1", "*-(x,1)"},
    {"call", "F(a, b + 1)", "F(a,+(b,1))"},
    {"call_trailing_delimiter", "F(a,)", "F(a)"},
    {"call_empty_middle", "F(a,,b)", "F(a,_,b)"},
    {"nested_call", "UPPER(SUBSTR(s, 1, 2))", "UPPER(SUBSTR(s,1,2))"},
    {"postfix_factorial", "3!", "!(3)"},
    {"factorial_under_plus", "1 + 3!", "+(1,!(3))"},
    {"infix_bang_keeps_two", "3 ! 4", "!(3,4)"},
    {"prefix_not", "NOT (B = 2)", "NOT(=(B,2))"},
    {"not_inside_and", "(A = 1) AND (NOT (B = 2))", "AND(=(A,1),NOT(=(B,2)))"},
    {"not_binds_tighter_than_and", "NOT (A) AND (B)", "AND(NOT(A),B)"},
    {"lone_not_is_a_leaf", "NOT", "NOT"},
};

class CompileShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(CompileShapes, BuildsTree) { EXPECT_EQ(Compiled(GetParam().text), GetParam().shape); }

INSTANTIATE_TEST_SUITE_P(Expr, CompileShapes, ::testing::ValuesIn(kShapes),
                         [](const auto& row) { return std::string(row.param.name); });

struct ErrorCase {
  const char* name;
  const char* text;
  const char* message;
};

// Conditions joined by AND need brackets. When both operands are faulty, the right one is compiled
// first, so its error is the one reported. A user call takes at most 11 arguments.
const ErrorCase kErrors[] = {
    {"unclosed_bracket", "(a + b", "Compile error: syntax fault."},
    {"stray_closing_bracket", "a + b)", "Compile error: parenthesis mismatch."},
    {"empty_call_brackets", "NOW()", "Compile error: syntax fault."},
    {"conditions_without_brackets", "A = 1 AND B = 2", "Compile error: syntax fault."},
    {"number_then_word", "12ab", "Compile error: syntax fault."},
    {"call_with_stray_bracket", "F(a)(b)", "Function parse error."},
    {"right_operand_compiles_first", "(1 a) + F(x)(y)", "Function parse error."},
    {"left_operand_error", "(1 a) + 1", "Compile error: syntax fault."},
    {"too_many_arguments", "F(1,2,3,4,5,6,7,8,9,10,11,12)", "Too many arguments in call of \"F\" (at most 11)."},
};

class CompileErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CompileErrors, Raises) { EXPECT_EQ(CompileError(GetParam().text), GetParam().message); }

INSTANTIATE_TEST_SUITE_P(Expr, CompileErrors, ::testing::ValuesIn(kErrors),
                         [](const auto& row) { return std::string(row.param.name); });

// The 11-argument limit does not hold for a built-in such as MAX, and exactly 11 arguments to F is
// accepted.
TEST(ExprCompile, BuiltInsWithManyArgumentsCompile) {
  EXPECT_EQ(CompileError("MAX(1,2,3,4,5,6,7,8,9,10,11,12,13)"), "no error");
  EXPECT_EQ(CompileError("F(1,2,3,4,5,6,7,8,9,10,11)"), "no error");
}

// Brackets leave no token behind: the root keeps just "*", and every child links back to its
// parent.
TEST(ExprCompile, NodeKeepsOperatorTokenAlone) {
  const CompiledExpression program("(a + b) * c", nullptr, '.');
  EXPECT_EQ(program.Root().TokenCount(), 1u);
  EXPECT_EQ(program.Root().Token()->text, "*");
  EXPECT_EQ(program.Root().Child(0).Parent(), &program.Root());
}

// Compile only builds the tree, so an unknown name such as Foo passes, while a bracket mismatch
// throws.
TEST(ExprCompile, ParserCompileRaisesWithoutEvaluating) {
  ExpressionEvaluator parser;
  parser.text = "Foo + 1";
  EXPECT_NO_THROW(parser.Compile());
  parser.text = "a + b)";
  EXPECT_THROW(parser.Compile(), ExpressionError);
}

// Hostile input ends in a clear error or a value, never in a crash.
TEST(ExprCompile, DeepNestingIsAnError) {
  // 100,000 nested calls hit the depth limit and raise an error instead of recursing without
  // bound.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "F(";
  deep += "1";
  for (int i = 0; i < 100000; ++i) deep += ")";
  EXPECT_EQ(CompileError(deep), "Expression is nested too deeply.");

  // Redundant enclosing brackets are stripped without counting toward the depth limit, but leaving
  // them unclosed is still a syntax fault.
  std::string brackets = std::string(100000, '(') + "1" + std::string(100000, ')');
  EXPECT_EQ(Compiled(brackets), "1");
  EXPECT_EQ(CompileError(std::string(100000, '(') + "1"), "Compile error: syntax fault.");
}

TEST(ExprCompile, LongOperatorChains) {
  // Because equal ranks group to the right, this chain builds a tree 100,000 levels deep.
  std::string chain = "1";
  for (int i = 0; i < 100000; ++i) chain += "+1";
  EXPECT_EQ(CompileError(chain), "Expression is nested too deeply.");

  // A balanced tree of 100,000 operators is shallow and compiles.
  std::string balanced = "1";
  // Each pass doubles the text but adds only one level, so the tree ends up just 16 operators
  // deep.
  for (int level = 0; level < 16; ++level) balanced = "(" + balanced + ")*(" + balanced + ")";
  EXPECT_EQ(CompileError(balanced), "no error");
}

}  // namespace
}  // namespace tessaly
