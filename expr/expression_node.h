// The expression tree: operator, call and leaf nodes over the lexer's tokens, how a node
// list of tokens is compiled into a subtree, and the evaluation of a node.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "expr/lexer.h"
#include "model/locale.h"
#include "reader/variant.h"

namespace tessaly {

// A call that goes to name resolution hands over at most this many argument values.
inline constexpr int kMaxCallArguments = 11;
using CallArguments = std::array<Variant, kMaxCallArguments>;

// Deepest tree the compiler builds and deepest nesting of node evaluations (user functions
// included), so hostile input ends in an error and never exhausts the stack.
inline constexpr int kMaxTreeDepth = 1000;
inline constexpr int kMaxEvaluationDepth = 2000;

// What one evaluation needs besides the tree: the regional settings, the clock, the
// random source and the nesting counter.
struct EvaluationContext {
  explicit EvaluationContext(const Locale& regional) : locale(regional) {}

  const Locale& locale;
  std::function<double()> clock;      // empty: the system's local time
  std::mt19937_64* random = nullptr;  // empty: a generator of the thread
  int depth = 0;

  double Now() const;
  std::mt19937_64& Random();
};

// Resolves the names of a tree: the ExpressionEvaluator that evaluates it or the user function
// whose body it is.
class NameResolver {
 public:
  virtual ~NameResolver() = default;
  // `name` has its name brackets removed; `args` holds the evaluated arguments, the
  // others Empty; `isChild` is false only when the name is the whole expression.
  virtual Variant ResolveName(const std::string& name, const CallArguments& args, bool isChild,
                              EvaluationContext& context) = 0;
};

class ExpressionNode {
 public:
  // The node's tokens are tokens [begin, end) of `lexer`, which must outlive the node.
  ExpressionNode(NameResolver* owner, const Lexer& lexer, std::size_t begin, std::size_t end, ExpressionNode* parent);
  ExpressionNode(const ExpressionNode&) = delete;
  ExpressionNode& operator=(const ExpressionNode&) = delete;

  // Builds the subtree from the tokens; raises the compile errors.
  void Compile();
  Variant Evaluate(EvaluationContext& context) const;

  NameResolver* Owner() const { return owner_; }
  ExpressionNode* Parent() const { return parent_; }
  const LexerToken* Token() const { return token_; }
  std::size_t TokenCount() const { return end_ - begin_; }
  std::size_t ChildCount() const { return children_.size(); }
  // The name a call or word resolves, without its name brackets.
  const std::string& Name() const { return name_; }
  ExpressionNode& Child(std::size_t index) const { return *children_[index]; }

 private:
  enum class Role : std::uint8_t { Null, Number, Text, Name, Now, BuiltIn, Operator };
  // One step of the compiler: the node's own shape; the children it made are returned
  // in the order they must be compiled.
  struct TokenFacts;
  void CompileStep(const TokenFacts& facts, std::vector<ExpressionNode*>& pending);
  void CompileCall(const TokenFacts& facts, std::vector<ExpressionNode*>& pending);
  ExpressionNode* AddChild(std::size_t begin, std::size_t end);
  void KeepToken(std::size_t index);
  void Bind();

  NameResolver* owner_;
  const Lexer& lexer_;
  std::size_t begin_;
  std::size_t end_;
  ExpressionNode* parent_;
  int depth_ = 0;
  const LexerToken* token_ = nullptr;
  std::vector<std::unique_ptr<ExpressionNode>> children_;
  // A call whose arguments run into a stray ")": raised once its earlier arguments compiled.
  bool argumentError_ = false;

  // Bound after compiling, so evaluation does not look names up again for every row.
  Role role_ = Role::Null;
  int code_ = 0;  // operator rank or built-in function number
  Variant number_;
  bool badNumber_ = false;
  std::string name_;
};

// The built-in function number of an upper-case name, 0 when it is none.
int BuiltInCode(const std::string& upperName);
Variant EvaluateBuiltIn(int code, const ExpressionNode& node, EvaluationContext& context);
Variant EvaluateOperator(int rank, const ExpressionNode& node, EvaluationContext& context);

}  // namespace tessaly
