/*
 * Splits an expression text into tokens and maps operator spellings to ranks. Next reads one token
 * from position_, taking its kind from the class of its first character and extending it while the
 * following characters share that class; a word may also take digits. Quotes keep everything up to
 * the closing quote in one word. SetText must come before First, which clears the tokens and
 * restarts the position so a text can be read again; OperatorRank turns finished runs such as
 * "and" or "<=" into operators.
 */
#include "expr/lexer.h"

#include <array>

#include "expr/expression_errors.h"

namespace tessaly {

namespace {

// The order is the rank order: index + 1 must equal the op constants, so "AND" at index 13 is
// op::kAnd, 14.
constexpr std::array<std::string_view, op::kCount> kOperators = {"+", "-",  "*",  "/",  "^",  "!",   "=",  "<",
                                                                 ">", "<=", ">=", "<>", "!=", "AND", "OR", "NOT"};

bool IsQuote(char c) { return c == '"' || c == '\'' || c == '['; }
bool IsClosingQuote(char c) { return c == '"' || c == '\'' || c == ']'; }
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// NUL cannot travel inside a message text, so it is shown by its code.
std::string Printable(char c) { return c == '\0' ? std::string("#0") : std::string(1, c); }

}  // namespace

int OperatorRank(std::string_view text) {
  // No operator is longer than three characters, so longer texts skip the scan.
  if (text.empty() || text.size() > 3) return 0;
  for (std::size_t row = 0; row < kOperators.size(); ++row) {
    const std::string_view name = kOperators[row];
    if (name.size() != text.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) same = Upper(text[i]) == name[i];
    if (same) return static_cast<int>(row) + 1;
  }
  return 0;
}

int OperandCount(int rank) {
  if (rank <= 0 || rank > op::kCount) return 0;
  return rank == op::kFactorial || rank == op::kNot ? 1 : 2;
}

void Lexer::SetText(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlankOrControl(text[begin])) ++begin;
  while (end > begin && IsBlankOrControl(text[end - 1])) --end;
  text_.assign(text.substr(begin, end - begin));
}

// Single characters only: a one-character decimal literal is a digit, "." or the locale's
// decimal separator; "," is always the delimiter.
std::uint8_t Lexer::ClassOf(char c) const {
  if (c == '(' || c == ')') return token_kind::Bracket;
  if (c == ',') return token_kind::Delimiter;
  switch (c) {
    case '+':
    case '-':
    case '*':
    case '/':
    case '^':
    case '!':
    case '=':
    case '<':
    case '>': return token_kind::Operator;
    default: break;
  }
  if ((c >= '0' && c <= '9') || c == '.' || c == decimalSeparator_) return token_kind::Number;
  if (c == '\0') return token_kind::Illegal;
  return token_kind::Word;
}

LexerToken* Lexer::First() {
  tokens_.clear();
  position_ = 1;
  return Next();
}

void Lexer::ReadAll() {
  for (LexerToken* token = First(); token != nullptr; token = Next()) {
  }
}

LexerToken* Lexer::Append(std::string text, std::uint8_t kind) {
  tokens_.push_back(std::make_unique<LexerToken>(LexerToken{std::move(text), kind}));
  return tokens_.back().get();
}

LexerToken* Lexer::Next() {
  const std::size_t length = text_.size();
  // position_ is 1-based; an empty text returns nullptr at once.
  if (position_ > length) return nullptr;
  char c = '\0';
  do {
    c = text_[position_ - 1];
    ++position_;
  } while (c == ' ' && position_ <= length);
  const std::size_t at = position_ - 1;

  const std::uint8_t a = ClassOf(c);
  if (a == token_kind::Illegal)
    ThrowParse(expr_messages::Format(expr_messages::kIllegalCharacter, Printable(c), static_cast<long long>(at)));
  // Brackets and delimiters stand alone, so «F(a,,b)» has an empty middle argument.
  if (a == token_kind::Bracket || a == token_kind::Delimiter) return Append(std::string(1, c), a);

  const bool quotedToken = IsQuote(c);
  bool quoted = quotedToken;
  std::string text(1, c);
  while (position_ <= length) {
    const char d = text_[position_ - 1];
    // Spaces outside quotes are dropped without ending the token: «x * -1» reads «*-».
    if (d == ' ' && !quoted) {
      ++position_;
      continue;
    }
    const std::uint8_t b = quoted ? token_kind::Word : ClassOf(d);
    // A word may absorb digits, as in "x1", but a number ends at a letter, so "2x" gives "2" and
    // "x".
    if (b != a && !(a == token_kind::Word && b == token_kind::Number)) {
      if (quotedToken) return Append(std::move(text), token_kind::Word);
      // A symbol run that is no operator, such as "*-", keeps its first character's class.
      const std::uint8_t kind = OperatorRank(text) > 0 ? token_kind::Operator : a;
      return Append(std::move(text), kind);
    }
    if (quoted && IsClosingQuote(d)) {
      // position_ is the 1-based index of d, so text_[position_] is the character after it; a
      // doubled closing quote keeps the token quoted.
      const bool doubled = position_ < length && IsClosingQuote(text_[position_]);
      if (!doubled) quoted = false;
    }
    text += d;
    ++position_;
  }
  return Append(std::move(text), a);
}

}  // namespace tessaly
