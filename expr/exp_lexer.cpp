/*
 * Splits an expression text into tokens of five classes: bracket, delimiter, operator, number and
 * word. SetText stores a trimmed copy. First clears earlier tokens and rewinds. Each Next then
 * reads one token from the 1-based position_, appends it to the owned tokens_ list and returns it,
 * or returns nullptr at the end. OperatorRank maps operator text to its 1-based place in
 * kOperators, and OperandCount gives 1 for factorial and NOT and 2 for the rest.
 */
#include "expr/exp_lexer.h"

#include <array>

#include "expr/expr_errors.h"

namespace tessaly {

namespace {

// A rank is the index here plus one, so "+" is 1, "<=" is 10 and "NOT" is 16. OperandCount checks
// ranks against op::kFactorial and op::kNot, so those constants must follow this order.
constexpr std::array<std::string_view, op::kCount> kOperators = {
    "+", "-", "*", "/", "^", "!", "=", "<", ">", "<=", ">=", "<>", "!=", "AND", "OR", "NOT"};

bool IsQuote(char c) { return c == '"' || c == '\'' || c == '['; }
bool IsClosingQuote(char c) { return c == '"' || c == '\'' || c == ']'; }
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// NUL cannot travel inside a message text, so it is shown by its code.
std::string Printable(char c) { return c == '\0' ? std::string("#0") : std::string(1, c); }

}  // namespace

// Matching ignores case against the upper-case table, so "and" gets rank 14. Texts longer than
// three characters are turned away early, since no name is longer.
int OperatorRank(std::string_view text) {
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

void TExpParser::SetText(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlankOrControl(text[begin])) ++begin;
  while (end > begin && IsBlankOrControl(text[end - 1])) --end;
  text_.assign(text.substr(begin, end - begin));
}

// Single characters only: a one-character decimal literal is a digit, "." or the locale's
// decimal separator; "," is always the delimiter.
std::uint8_t TExpParser::ClassOf(char c) const {
  if (c == '(' || c == ')') return tkBracket;
  if (c == ',') return tkDelimiter;
  switch (c) {
    case '+': case '-': case '*': case '/': case '^': case '!': case '=': case '<': case '>': return tkOperator;
    default: break;
  }
  if ((c >= '0' && c <= '9') || c == '.' || c == decimalSeparator_) return tkNumber;
  if (c == '\0') return tkIllegal;
  return tkWord;
}

// Clearing tokens_ destroys every token handed out before, so pointers from an earlier pass are no
// longer valid.
TExpToken* TExpParser::First() {
  tokens_.clear();
  position_ = 1;
  return Next();
}

void TExpParser::ReadAll() {
  for (TExpToken* token = First(); token != nullptr; token = Next()) {
  }
}

TExpToken* TExpParser::Append(std::string text, std::uint8_t kind) {
  tokens_.push_back(std::make_unique<TExpToken>(TExpToken{std::move(text), kind}));
  return tokens_.back().get();
}

TExpToken* TExpParser::Next() {
  const std::size_t length = text_.size();
  if (position_ > length) return nullptr;
  char c = '\0';
  do {
    c = text_[position_ - 1];
    ++position_;
  } while (c == ' ' && position_ <= length);
  // The 1-based place of c in the text, used in the error message: a token starting at index 0
  // reports 1.
  const std::size_t at = position_ - 1;

  const std::uint8_t a = ClassOf(c);
  if (a == tkIllegal) ThrowParse(expr_messages::Format(expr_messages::kIllegalCharacter, Printable(c),
                                                       static_cast<long long>(at)));
  // Brackets and delimiters stand alone, so «F(a,,b)» has an empty middle argument.
  if (a == tkBracket || a == tkDelimiter) return Append(std::string(1, c), a);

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
    const std::uint8_t b = quoted ? tkWord : ClassOf(d);
    // A token grows while characters keep its class, except that a word also takes digits. So "x1"
    // is one word, "1x" is a number and then a word, and "<=" is one operator.
    if (b != a && !(a == tkWord && b == tkNumber)) {
      if (quotedToken) return Append(std::move(text), tkWord);
      // Operator runs with no table entry stay operators, while words that match AND, OR or NOT
      // become operators.
      const std::uint8_t kind = OperatorRank(text) > 0 ? tkOperator : a;
      return Append(std::move(text), kind);
    }
    if (quoted && IsClosingQuote(d)) {
      // d sits at position_ - 1, so text_[position_] is the character after it. A closing mark
      // doubled this way leaves the token quoted.
      const bool doubled = position_ < length && IsClosingQuote(text_[position_]);
      if (!doubled) quoted = false;
    }
    text += d;
    ++position_;
  }
  return Append(std::move(text), a);
}

}  // namespace tessaly
