// The tokens of the expression language and the lexer that reads them: words, numbers,
// brackets, operators and delimiters, with the operator table every other part shares.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/locale.h"

namespace tessaly {

// Token kinds. 0 is the class of the illegal character and never a token kind; 3 is unused.
namespace token_kind {
inline constexpr std::uint8_t Illegal = 0;
inline constexpr std::uint8_t Word = 1;
inline constexpr std::uint8_t Number = 2;
inline constexpr std::uint8_t Bracket = 4;
inline constexpr std::uint8_t Operator = 5;
inline constexpr std::uint8_t Delimiter = 6;
}  // namespace token_kind

struct LexerToken {
  std::string text;  // as kept by the lexer: quotes and name brackets included, outer spaces dropped
  std::uint8_t kind = token_kind::Word;
};

// Operator ranks: the 1-based row of the operator table, 0 for a text that is no operator.
namespace op {
inline constexpr int kAdd = 1, kSubtract = 2, kMultiply = 3, kDivide = 4, kPower = 5, kFactorial = 6, kEqual = 7,
                     kLess = 8, kGreater = 9, kLessEqual = 10, kGreaterEqual = 11, kNotEqual = 12, kNotEqualC = 13,
                     kAnd = 14, kOr = 15, kNot = 16;
inline constexpr int kCount = 16;
}  // namespace op

// The rank of `text` compared whole and ignoring case, or 0.
int OperatorRank(std::string_view text);
// Operands the operator of this rank takes: 1 for "!" and "NOT", 0 for rank 0, else 2.
int OperandCount(int rank);

// Reads the tokens of one text. The tokens are owned by the lexer and live until the text
// is read again or the lexer is destroyed; unique pointers keep their addresses stable.
class Lexer {
 public:
  // The decimal separator of the locale also classifies as a number character.
  explicit Lexer(char decimalSeparator = '.') : decimalSeparator_(decimalSeparator) {}

  const std::string& Text() const { return text_; }
  // Stores the text without its leading and trailing spaces and control characters.
  void SetText(std::string_view text);
  // 1-based index of the next character to read.
  std::size_t Position() const { return position_; }

  // Clears the tokens, starts at the first character and reads one token (nullptr at the end).
  LexerToken* First();
  // Reads the next token and appends it to Tokens; nullptr at the end of the text.
  LexerToken* Next();
  // First and Next until the end.
  void ReadAll();

  std::size_t TokenCount() const { return tokens_.size(); }
  const LexerToken& Token(std::size_t index) const { return *tokens_[index]; }

 private:
  std::uint8_t ClassOf(char c) const;
  LexerToken* Append(std::string text, std::uint8_t kind);

  char decimalSeparator_;
  std::string text_;
  std::size_t position_ = 1;
  std::vector<std::unique_ptr<LexerToken>> tokens_;
};

}  // namespace tessaly
