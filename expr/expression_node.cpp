#include "expr/expression_node.h"

#include "base/ascii_text.h"

#include "expr/expression_dates.h"
#include "expr/expression_errors.h"
#include "expr/expression_values.h"

namespace tessaly {

namespace {

bool IsBracket(const LexerToken& token, char which) {
  return token.kind == token_kind::Bracket && token.text[0] == which;
}

// Counts one level of evaluation for as long as it lives.
class DepthGuard {
 public:
  explicit DepthGuard(EvaluationContext& context) : context_(context) {
    if (++context_.depth > kMaxEvaluationDepth) {
      --context_.depth;
      ThrowParse(expr_messages::kNestedTooDeeply);
    }
  }
  ~DepthGuard() { --context_.depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  EvaluationContext& context_;
};

}  // namespace

double EvaluationContext::Now() const { return clock ? clock() : CurrentDateTime(); }

std::mt19937_64& EvaluationContext::Random() {
  if (random != nullptr) return *random;
  thread_local std::mt19937_64 generator{std::random_device{}()};
  return generator;
}

// Facts about every token of the text, found once for the whole compilation: the matching
// bracket of each bracket and the operator rank of each operator token.
struct ExpressionNode::TokenFacts {
  std::vector<std::int32_t> match;
  std::vector<std::int8_t> rank;
};

ExpressionNode::ExpressionNode(NameResolver* owner, const Lexer& lexer, std::size_t begin, std::size_t end,
                               ExpressionNode* parent)
    : owner_(owner), lexer_(lexer), begin_(begin), end_(end), parent_(parent) {
  if (parent != nullptr) depth_ = parent->depth_ + 1;
  if (end_ - begin_ == 1) token_ = &lexer_.Token(begin_);
}

ExpressionNode* ExpressionNode::AddChild(std::size_t begin, std::size_t end) {
  if (depth_ + 1 > kMaxTreeDepth) ThrowParse(expr_messages::kNestedTooDeeply);
  children_.push_back(std::make_unique<ExpressionNode>(owner_, lexer_, begin, end, this));
  return children_.back().get();
}

void ExpressionNode::KeepToken(std::size_t index) {
  begin_ = index;
  end_ = index + 1;
  token_ = &lexer_.Token(index);
}

// The compiler works through a stack instead of recursing, so deep input cannot exhaust
// the machine stack; nodes are taken in the order a recursive descent would compile them
// (a node, then its right operand, then its left; arguments in order), so the first error
// met is the same.
void ExpressionNode::Compile() {
  TokenFacts facts;
  const std::size_t count = lexer_.TokenCount();
  facts.match.assign(count, -1);
  facts.rank.assign(count, 0);
  std::vector<std::size_t> open;
  for (std::size_t i = begin_; i < end_; ++i) {
    const LexerToken& token = lexer_.Token(i);
    if (IsBracket(token, '(')) {
      open.push_back(i);
    } else if (IsBracket(token, ')') && !open.empty()) {
      facts.match[i] = static_cast<std::int32_t>(open.back());
      facts.match[open.back()] = static_cast<std::int32_t>(i);
      open.pop_back();
    } else if (token.kind == token_kind::Operator) {
      facts.rank[i] = static_cast<std::int8_t>(OperatorRank(token.text));
    }
  }
  std::vector<ExpressionNode*> pending{this};
  while (!pending.empty()) {
    ExpressionNode* node = pending.back();
    pending.pop_back();
    node->CompileStep(facts, pending);
  }
}

void ExpressionNode::CompileStep(const TokenFacts& facts, std::vector<ExpressionNode*>& pending) {
  if (argumentError_) ThrowParse(expr_messages::kFunctionParseError);
  if (TokenCount() >= 2) {
    // Enclosing brackets: «((a))» is «a», «(a) + (b)» stays.
    while (TokenCount() >= 2 && IsBracket(lexer_.Token(begin_), '(') && IsBracket(lexer_.Token(end_ - 1), ')') &&
           facts.match[begin_] == static_cast<std::int32_t>(end_ - 1)) {
      ++begin_;
      --end_;
    }
    // What is left of «(a)» is the token a itself.
    if (TokenCount() == 1) token_ = &lexer_.Token(begin_);
  }
  if (TokenCount() < 2) {
    Bind();
    return;
  }

  // The operator of lowest rank at depth 0 splits; ties go to the leftmost, rank 0 (no
  // operator of the table) wins over all, and "NOT" (rank 16) never splits.
  // A bracketed group is stepped over whole: nothing inside it is at depth 0, and its
  // balance cannot take the depth below 0. A "(" without its ")" in the node keeps the
  // depth above 0 to the end. So the scan costs the node's depth-0 tokens only.
  int best = op::kNot;
  std::size_t at = end_;
  for (std::size_t i = begin_; i < end_; ++i) {
    const LexerToken& token = lexer_.Token(i);
    if (token.kind == token_kind::Bracket) {
      if (token.text[0] == ')') ThrowParse(expr_messages::kParenthesisMismatch);
      const std::int32_t close = facts.match[i];
      if (close < 0 || static_cast<std::size_t>(close) >= end_) break;
      i = static_cast<std::size_t>(close);
    } else if (token.kind == token_kind::Operator && facts.rank[i] < best) {
      best = facts.rank[i];
      at = i;
    }
  }

  const std::size_t begin = begin_;
  const std::size_t end = end_;
  if (at != end) {
    KeepToken(at);
    ExpressionNode* left = AddChild(begin, at);
    pending.push_back(left);
    // A postfix "!" as the last token takes the operand before it alone.
    if (!(best == op::kFactorial && at == end - 1)) pending.push_back(AddChild(at + 1, end));
    Bind();
    return;
  }
  // A prefix "NOT" takes the rest as its one operand.
  if (lexer_.Token(begin).kind == token_kind::Operator && facts.rank[begin] == op::kNot) {
    KeepToken(begin);
    pending.push_back(AddChild(begin + 1, end));
    Bind();
    return;
  }
  if (TokenCount() > 3 && lexer_.Token(begin).kind == token_kind::Word &&
      lexer_.Token(begin + 1).kind == token_kind::Bracket && lexer_.Token(end - 1).kind == token_kind::Bracket) {
    CompileCall(facts, pending);
    return;
  }
  ThrowParse(expr_messages::kSyntaxFault);
}

// «NAME ( a , b )»: the brackets go, each run of tokens up to a delimiter at depth 0 is
// one argument («F(a,)» has one, «F(a,,b)» three).
void ExpressionNode::CompileCall(const TokenFacts& facts, std::vector<ExpressionNode*>& pending) {
  const std::size_t last = end_ - 1;
  std::size_t position = begin_ + 2;
  KeepToken(begin_);
  std::vector<ExpressionNode*> arguments;
  bool stray = false;
  while (position < last && !stray) {
    // Groups are stepped over as in CompileStep; an open group without its ")" before the
    // end holds the rest of the tokens.
    std::size_t j = position;
    for (; j < last; ++j) {
      const LexerToken& token = lexer_.Token(j);
      if (token.kind == token_kind::Delimiter) break;
      if (token.kind != token_kind::Bracket) continue;
      if (token.text[0] == ')') {
        stray = true;
        break;
      }
      const std::int32_t close = facts.match[j];
      if (close < 0 || static_cast<std::size_t>(close) >= last) {
        j = last;
        break;
      }
      j = static_cast<std::size_t>(close);
    }
    if (stray) break;
    arguments.push_back(AddChild(position, j));
    position = j < last ? j + 1 : last;
  }
  if (stray) {
    argumentError_ = true;
    pending.push_back(this);
  } else {
    Bind();
  }
  for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) pending.push_back(*it);
}

void ExpressionNode::Bind() {
  if (token_ == nullptr) {
    role_ = Role::Null;
    return;
  }
  switch (token_->kind) {
    case token_kind::Number: {
      role_ = Role::Number;
      double value = 0.0;
      badNumber_ = !ReadDecimal(token_->text, value);
      number_.SetDouble(value);
      return;
    }
    case token_kind::Operator:
      role_ = Role::Operator;
      code_ = OperatorRank(token_->text);
      return;
    case token_kind::Word: break;
    default: role_ = Role::Text; return;
  }
  const std::string upper = AsciiUpper(token_->text);
  name_ = token_->text;
  if (!name_.empty() && name_.front() == '[') name_.erase(0, 1);
  if (!name_.empty() && name_.back() == ']') name_.pop_back();
  if (upper == "GETDATE" || upper == "NOW") {
    role_ = Role::Now;
  } else if (!children_.empty() && (code_ = BuiltInCode(upper)) != 0) {
    role_ = Role::BuiltIn;
    name_ = upper;
  } else {
    role_ = Role::Name;
    if (children_.size() > static_cast<std::size_t>(kMaxCallArguments))
      ThrowParse(expr_messages::Format(expr_messages::kTooManyArguments, name_));
  }
}

Variant ExpressionNode::Evaluate(EvaluationContext& context) const {
  DepthGuard guard(context);
  switch (role_) {
    case Role::Null: return Variant::Null();
    case Role::Number:
      if (badNumber_) ThrowConvert(expr_messages::Format(expr_messages::kNotANumber, token_->text));
      return number_;
    case Role::Text: return Variant::String(token_->text);
    case Role::Now: return Variant::DateTime(context.Now());
    case Role::BuiltIn: return EvaluateBuiltIn(code_, *this, context);
    case Role::Operator: return EvaluateOperator(code_, *this, context);
    case Role::Name: break;
  }
  CallArguments args;
  for (std::size_t i = 0; i < children_.size(); ++i) args[i] = children_[i]->Evaluate(context);
  if (owner_ == nullptr) return Variant::String(name_);
  return owner_->ResolveName(name_, args, parent_ != nullptr, context);
}

}  // namespace tessaly
