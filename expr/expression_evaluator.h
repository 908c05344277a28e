// The component through which the program evaluates expressions (ExpressionEvaluator), the
// user-defined functions (UserFunction) and the program-wide list of them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "expr/expression_node.h"
#include "expr/lexer.h"
#include "model/locale.h"
#include "reader/variant.h"

namespace tessaly {

class ExpressionEvaluator;

// A compiled text: the lexer owns the tokens the tree points into, so both live together.
class CompiledExpression {
 public:
  CompiledExpression(const std::string& text, NameResolver* owner, char decimalSeparator);
  Variant Evaluate(EvaluationContext& context) const { return root_->Evaluate(context); }
  const ExpressionNode& Root() const { return *root_; }

 private:
  std::unique_ptr<Lexer> lexer_;
  std::unique_ptr<ExpressionNode> root_;
};

// «NAME = body» or «NAME(P1, P2, ...) = body». Its argument slots are filled by each call,
// so a function is not re-entrant.
class UserFunction : public NameResolver {
 public:
  UserFunction() = default;

  // Parses a definition (raises the definition errors).
  void SetDefinition(const std::string& definition);
  const std::string& Definition() const { return definition_; }
  const std::string& Name() const { return name_; }
  const std::string& Body() const { return body_; }
  const std::vector<std::string>& Parameters() const { return parameters_; }
  std::size_t ParameterCount() const { return parameters_.size(); }

  CallArguments arguments;
  std::string caption;
  std::string description;
  std::string category;
  std::string subCategory;
  // Where names of the body that are no parameter are resolved; none for the global list.
  ExpressionEvaluator* owner = nullptr;

  // Copies the arguments into the slots and evaluates the body.
  Variant Call(const CallArguments& args, EvaluationContext& context);
  Variant ResolveName(const std::string& name, const CallArguments& args, bool isChild,
                      EvaluationContext& context) override;

 private:
  std::string definition_;
  std::string name_;
  std::string body_;
  std::vector<std::string> parameters_;
  // The body, compiled at its first call; shared so a call in progress keeps its tree.
  std::shared_ptr<const CompiledExpression> compiled_;
  char compiledSeparator_ = 0;
};

class FunctionTable {
 public:
  // Creates a function without owner from the definition and appends it.
  UserFunction& Add(const std::string& definition);
  void Delete(std::size_t index);
  std::size_t Count() const { return items_.size(); }
  // nullptr outside 0..Count()-1.
  UserFunction* Items(std::size_t index) const;
  // The first function of this name, ignoring case; nullptr when there is none.
  UserFunction* Find(const std::string& name) const;

 private:
  std::vector<std::unique_ptr<UserFunction>> items_;
};

// The program's list of user-defined functions; it starts with "PI=3.14".
FunctionTable& GlobalParserFunctions();

class ExpressionEvaluator : public NameResolver {
 public:
  // A name's value as the owner gives it: `value` is the result; `resolved` stops the
  // search before the user-defined functions (when those come second).
  struct NameValue {
    Variant value;
    bool resolved = false;
  };
  // Asked for each name: the name without its brackets, the evaluated arguments (the
  // unused ones Empty), whether the name is only part of the expression, and the value
  // it has so far (its own text). Returning the value unchanged leaves the name a text.
  using EvaluateHandler =
      std::function<NameValue(const std::string& name, const CallArguments& args, bool isChild, const Variant& value)>;

  ExpressionEvaluator() = default;
  explicit ExpressionEvaluator(const Locale& locale) : regional(locale) {}

  std::string text;
  // True: user-defined functions are looked up before onEvaluate is asked.
  bool processBeforeEvent = false;
  EvaluateHandler onEvaluate;
  // The regional settings values are read and shown with.
  Locale regional;
  // The clock of NOW and GETDATE; empty for the system's local time.
  std::function<double()> clock;

  // Reads and compiles text without evaluating it; raises the compile errors.
  void Compile();
  // Compiles text, evaluates it and returns the result, which is also kept.
  Variant Evaluate();
  const Variant& LastResult() const { return result_; }

  // The compiled-once form: Prepare compiles text and keeps the tree; EvaluatePrepared
  // evaluates that tree again (NOW, RANDOM and user functions are evaluated each time).
  void Prepare();
  Variant EvaluatePrepared();

  // Name resolution: onEvaluate and the user-defined functions, in the order
  // processBeforeEvent says; the name itself when neither answers.
  Variant ResolveName(const std::string& name, const CallArguments& args, bool isChild,
                      EvaluationContext& context) override;

 private:
  Variant Run(const CompiledExpression& program);

  std::unique_ptr<CompiledExpression> prepared_;
  Variant result_;
};

}  // namespace tessaly
