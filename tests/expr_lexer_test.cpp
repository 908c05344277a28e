// The expression lexer: token texts and kinds, quoting, operator words and the illegal
// character.
#include <gtest/gtest.h>

#include <string>

#include "expr/expression_errors.h"
#include "expr/lexer.h"

namespace tessaly {
namespace {

// Tokens as «text:kind» joined by spaces.
std::string Tokens(const std::string& text, char decimalSeparator = '.') {
  Lexer lexer(decimalSeparator);
  lexer.SetText(text);
  lexer.ReadAll();
  std::string out;
  for (std::size_t i = 0; i < lexer.TokenCount(); ++i) {
    if (i > 0) out += ' ';
    // Kinds print as numbers. The cases use 1 for words, names and quoted texts, 2 for numbers, 4
    // for brackets, 5 for operators and 6 for delimiters.
    out += lexer.Token(i).text + ":" + std::to_string(lexer.Token(i).kind);
  }
  return out;
}

struct LexCase {
  const char* name;
  const char* text;
  const char* tokens;
};

// Blanks outside quotes and brackets are dropped, so "First Name" becomes one word and "1 2"
// becomes 12. AND is an operator only between brackets. "1e5" is not read as one number. Quoted
// texts keep their quotes and run to the end if unclosed.
const LexCase kCases[] = {
    {"empty", "", ""},
    {"blanks_and_controls_trimmed", " \t\r\n ", ""},
    {"word_number_operator", "x>=1", "x:1 >=:5 1:2"},
    {"unknown_operator_pair", "x=>1", "x:1 =>:5 1:2"},
    {"digits_continue_a_word", "Field1", "Field1:1"},
    {"number_then_word", "12ab", "12:2 ab:1"},
    {"exponent_is_no_number", "1e5", "1:2 e5:1"},
    {"decimal_point", "3.25", "3.25:2"},
    {"lone_point", ".", ".:2"},
    {"space_joins_words", "First Name = 1", "FirstName:1 =:5 1:2"},
    {"bracketed_name_keeps_space", "[First Name] = 1", "[First Name]:1 =:5 1:2"},
    {"quoted_text", "City = \"Paris\"", "City:1 =:5 \"Paris\":1"},
    {"single_quotes", "'Paris'", "'Paris':1"},
    {"quoted_text_keeps_operators", "\"a+b (c)\"", "\"a+b (c)\":1"},
    {"doubled_quote_stays_quoted", "\"a\"\"b\"", "\"a\"\"b\":1"},
    {"any_closing_quote_closes", "\"ab'x", "\"ab'x:1"},
    {"unterminated_quote_runs_to_end", "\"abc + 1", "\"abc + 1:1"},
    {"and_between_brackets", "(a) AND (b)", "(:4 a:1 ):4 AND:5 (:4 b:1 ):4"},
    {"and_lower_case", "(a)and(b)", "(:4 a:1 ):4 and:5 (:4 b:1 ):4"},
    {"and_between_words_is_a_word", "a AND b", "aANDb:1"},
    {"and_at_end_stays_word", "(a) AND", "(:4 a:1 ):4 AND:1"},
    {"not_before_bracket", "NOT(x)", "NOT:5 (:4 x:1 ):4"},
    {"delimiters", "F(a,,b)", "F:1 (:4 a:1 ,:6 ,:6 b:1 ):4"},
    {"operator_run", "x*-1", "x:1 *-:5 1:2"},
    {"not_equal_forms", "a<>b!=c", "a:1 <>:5 b:1 !=:5 c:1"},
    {"postfix_bang", "3!", "3:2 !:5"},
    {"spaces_never_end_a_token", "1 2", "12:2"},
    {"space_inside_operator_run", "x * -1", "x:1 *-:5 1:2"},
    {"number_then_spaced_word", "1 AND B", "1:2 ANDB:1"},
    {"high_bytes_are_word_characters", "\xE9t\xE9", "\xE9t\xE9:1"},
};

class LexerCases : public ::testing::TestWithParam<LexCase> {};

TEST_P(LexerCases, ReadsTokens) { EXPECT_EQ(Tokens(GetParam().text), GetParam().tokens); }

INSTANTIATE_TEST_SUITE_P(Expr, LexerCases, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ExprLexer, LocaleSeparatorOtherThanCommaIsANumberCharacter) {
  // With ';' as the separator, "1;5" is one number token.
  EXPECT_EQ(Tokens("1;5", ';'), "1;5:2");
  // "," stays the delimiter whatever the locale.
  EXPECT_EQ(Tokens("1,5", ','), "1:2 ,:6 5:2");
}

TEST(ExprLexer, NulCharacterIsIllegalWithItsPosition) {
  // The NUL is at index 5, and the message reports it as position 6, counting from one.
  const std::string text("ab + \0x", 7);
  try {
    Tokens(text);
    FAIL() << "no error";
  } catch (const ExpressionError& e) {
    EXPECT_STREQ(e.what(), "Parse error: illegal character \"#0\" at position 6.");
  }
}

TEST(ExprLexer, NulInsideQuotesIsText) {
  // Inside quotes the NUL is kept as text, and the whole quoted run is one token.
  const std::string text("\"a\0b\"", 5);
  EXPECT_EQ(Tokens(text), text + ":1");
}

TEST(ExprLexer, FirstRestartsTheTokens) {
  Lexer lexer;
  lexer.SetText("  a + b  ");
  // SetText trims the outer blanks.
  EXPECT_EQ(lexer.Text(), "a + b");
  lexer.ReadAll();
  EXPECT_EQ(lexer.TokenCount(), 3u);
  // First drops the tokens already read and reads only the first one again, so the count falls
  // from 3 to 1.
  ASSERT_NE(lexer.First(), nullptr);
  EXPECT_EQ(lexer.TokenCount(), 1u);
  EXPECT_EQ(lexer.Position(), 3u);
}

TEST(ExprLexer, OperatorTable) {
  const struct {
    const char* text;
    int rank;
  } ranks[] = {{"+", 1},   {"^", 5},    {"!", 6},  {"<=", 10}, {"!=", 13}, {"and", 14},
               {"Or", 15}, {"NOT", 16}, {"=-", 0}, {"", 0},    {"ANDX", 0}};
  // OperatorRank is 0 for any unknown text, including an empty text, "=-" and "ANDX". Operator
  // words match without regard to case.
  for (const auto& row : ranks) EXPECT_EQ(OperatorRank(row.text), row.rank) << row.text;
  EXPECT_EQ(OperandCount(op::kFactorial), 1);
  EXPECT_EQ(OperandCount(op::kNot), 1);
  EXPECT_EQ(OperandCount(op::kAnd), 2);
  // Factorial and NOT take one operand, AND takes two, and code 0 takes none.
  EXPECT_EQ(OperandCount(0), 0);
}

}  // namespace
}  // namespace tessaly
