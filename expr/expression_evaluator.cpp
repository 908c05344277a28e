/*
 * Compiles expression text into a node tree kept together with its lexer, and resolves the tree's
 * names through one of two resolvers. The ExpressionEvaluator asks its onEvaluate handler and the
 * program-wide function table, in the order processBeforeEvent picks. A UserFunction looks up its
 * own parameters first and then its owner. A definition is split at its first "=" and its header
 * parsed into a name and parameters. The body is compiled at the first call and again whenever the
 * decimal separator changes.
 */
#include "expr/expression_evaluator.h"

#include "expr/expression_errors.h"

namespace tessaly {

namespace {

// ASCII-only folding: only a to z are raised, so all other bytes must match exactly.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

CompiledExpression::CompiledExpression(const std::string& text, NameResolver* owner, char decimalSeparator)
    : lexer_(std::make_unique<Lexer>(decimalSeparator)) {
  lexer_->SetText(text);
  lexer_->ReadAll();
  // The root has no parent, so a name that is the whole expression resolves with isChild false.
  root_ = std::make_unique<ExpressionNode>(owner, *lexer_, 0, lexer_->TokenCount(), nullptr);
  root_->Compile();
}

// ------------------------------------------------------------------ user functions

void UserFunction::SetDefinition(const std::string& definition) {
  parameters_.clear();
  definition_ = definition;
  name_.clear();
  body_.clear();
  compiled_.reset();
  // The first "=" splits, so the body may hold more of them; without one the name and body stay
  // empty and no error is raised.
  const std::size_t equals = definition.find('=');
  if (equals == std::string::npos) return;
  const std::string header = definition.substr(0, equals);
  body_ = definition.substr(equals + 1);

  Lexer lexer;
  lexer.SetText(header);
  lexer.ReadAll();
  if (lexer.TokenCount() == 0 || lexer.Token(0).kind != token_kind::Word)
    ThrowParse(expr_messages::Format(expr_messages::kFunctionNotValid, definition));
  name_ = lexer.Token(0).text;
  if (lexer.TokenCount() == 1) return;

  const auto headerError = [&header]() {
    ThrowParse(expr_messages::Format(expr_messages::kFunctionHeaderNotValid, header));
  };
  const LexerToken& second = lexer.Token(1);
  if (second.kind == token_kind::Bracket && second.text != "(") headerError();
  // open is true only while a "(" after the name awaits its ")"; any other bracket in the header
  // is an error.
  bool open = second.kind == token_kind::Bracket;
  bool awaitingDelimiter = false;
  for (std::size_t i = 2; i < lexer.TokenCount(); ++i) {
    const LexerToken& token = lexer.Token(i);
    if (token.kind == token_kind::Bracket) {
      if (open && token.text == ")") {
        open = false;
        break;
      }
      headerError();
    }
    // Names must alternate with delimiters, so "F(a b)" fails at b.
    if (awaitingDelimiter) {
      if (token.kind != token_kind::Delimiter)
        ThrowParse(expr_messages::Format(expr_messages::kDelimiterExpected, ","));
      awaitingDelimiter = false;
    } else if (token.kind == token_kind::Word) {
      parameters_.push_back(token.text);
      awaitingDelimiter = true;
    }
  }
  // A "(" never closed, as in "F(a=1", fails here.
  if (open) headerError();
}

Variant UserFunction::Call(const CallArguments& args, EvaluationContext& context) {
  arguments = args;
  // Number tokens are read with the separator, so a tree compiled under another separator is
  // rebuilt.
  if (!compiled_ || compiledSeparator_ != context.locale.decimalSeparator) {
    compiled_ = std::make_shared<const CompiledExpression>(body_, this, context.locale.decimalSeparator);
    compiledSeparator_ = context.locale.decimalSeparator;
  }
  const std::shared_ptr<const CompiledExpression> program = compiled_;
  return program->Evaluate(context);
}

Variant UserFunction::ResolveName(const std::string& name, const CallArguments& args, bool,
                                  EvaluationContext& context) {
  for (std::size_t i = 0; i < parameters_.size(); ++i) {
    // The slots hold 11 values, so a twelfth or later parameter reads as an empty Variant.
    if (SameIgnoringCase(parameters_[i], name)) return i < arguments.size() ? arguments[i] : Variant();
  }
  // Any other name goes to the owner as a child name.
  if (owner != nullptr) return owner->ResolveName(name, args, false, context);
  return Variant::String(name);
}

UserFunction& FunctionTable::Add(const std::string& definition) {
  auto function = std::make_unique<UserFunction>();
  function->SetDefinition(definition);
  items_.push_back(std::move(function));
  return *items_.back();
}

void FunctionTable::Delete(std::size_t index) {
  if (index < items_.size()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

UserFunction* FunctionTable::Items(std::size_t index) const {
  return index < items_.size() ? items_[index].get() : nullptr;
}

UserFunction* FunctionTable::Find(const std::string& name) const {
  for (const auto& function : items_)
    if (SameIgnoringCase(function->Name(), name)) return function.get();
  return nullptr;
}

FunctionTable& GlobalParserFunctions() {
  static FunctionTable functions = [] {
    FunctionTable list;
    UserFunction& pi = list.Add("PI=3.14");
    pi.category = "Constants";
    pi.subCategory = "<All>";
    pi.caption = "PI value";
    return list;
  }();
  return functions;
}

// ------------------------------------------------------------------ the parser

void ExpressionEvaluator::Compile() { CompiledExpression program(text, this, regional.decimalSeparator); }

Variant ExpressionEvaluator::Evaluate() {
  // A fresh tree on each call, so edits to text or regional take effect at once.
  const CompiledExpression program(text, this, regional.decimalSeparator);
  return Run(program);
}

void ExpressionEvaluator::Prepare() {
  prepared_ = std::make_unique<CompiledExpression>(text, this, regional.decimalSeparator);
}

Variant ExpressionEvaluator::EvaluatePrepared() {
  // A tree from an earlier Prepare is reused even if text has changed since.
  if (!prepared_) Prepare();
  return Run(*prepared_);
}

Variant ExpressionEvaluator::Run(const CompiledExpression& program) {
  // A new context for each run, so depth starts at 0 and the thread's generator serves RANDOM.
  EvaluationContext context(regional);
  context.clock = clock;
  result_ = program.Evaluate(context);
  return result_;
}

Variant ExpressionEvaluator::ResolveName(const std::string& name, const CallArguments& args, bool isChild,
                                         EvaluationContext& context) {
  Variant value = Variant::String(name);
  // Handler first: a resolved answer ends the search, and otherwise its value replaces the name's
  // text while the user functions are still tried.
  if (!processBeforeEvent && onEvaluate) {
    NameValue answer = onEvaluate(name, args, isChild, value);
    if (answer.resolved) return std::move(answer.value);
    value = std::move(answer.value);
  }
  if (UserFunction* function = GlobalParserFunctions().Find(name)) return function->Call(args, context);
  // Handler second: its value is taken whether or not it is marked resolved.
  if (processBeforeEvent && onEvaluate) value = onEvaluate(name, args, isChild, value).value;
  return value;
}

}  // namespace tessaly
