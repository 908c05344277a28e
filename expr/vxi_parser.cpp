/*
 * Compiles and runs expression text that may call user-defined functions. A TExpProgram lexes the
 * text with one decimal separator and compiles a node tree over all its tokens. TVxIParser builds
 * such a program on every Evaluate, or once through Prepare, and runs it in a context holding its
 * Regional settings and Clock. Names met while evaluating come back to ResolveName. A user
 * function compiles its body with itself as owner, so its parameters resolve before any name is
 * passed up to its Owner.
 */
#include "expr/vxi_parser.h"

#include "expr/expr_errors.h"

namespace tessaly {

namespace {

// Folds only ASCII a-z to upper case, so "pi" matches "PI" while bytes above 127 must be equal.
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

TExpProgram::TExpProgram(const std::string& text, TExpOwner* owner, char decimalSeparator)
    : lexer_(std::make_unique<TExpParser>(decimalSeparator)) {
  lexer_->SetText(text);
  lexer_->ReadAll();
  root_ = std::make_unique<TExpNode>(owner, *lexer_, 0, lexer_->TokenCount(), nullptr);
  root_->Compile();
}

// ------------------------------------------------------------------ user functions

void TVxIParserFunction::SetDefinition(const std::string& definition) {
  // All fields are cleared first, so a definition without '=' leaves a function with no name,
  // parameters or body.
  parameters_.clear();
  definition_ = definition;
  name_.clear();
  body_.clear();
  compiled_.reset();
  const std::size_t equals = definition.find('=');
  if (equals == std::string::npos) return;
  const std::string header = definition.substr(0, equals);
  body_ = definition.substr(equals + 1);

  // Only the header before the first '=' is lexed here. "F(x, y)=x+y" gives the name F, the
  // parameters x and y and the body "x+y"; "PI=3.14" gives a name alone.
  TExpParser lexer;
  lexer.SetText(header);
  lexer.ReadAll();
  if (lexer.TokenCount() == 0 || lexer.Token(0).Kind != tkWord)
    ThrowParse(expr_messages::Format(expr_messages::kFunctionNotValid, definition));
  name_ = lexer.Token(0).Text;
  if (lexer.TokenCount() == 1) return;

  const auto headerError = [&header]() { ThrowParse(expr_messages::Format(expr_messages::kFunctionHeaderNotValid, header)); };
  const TExpToken& second = lexer.Token(1);
  if (second.Kind == tkBracket && second.Text != "(") headerError();
  bool open = second.Kind == tkBracket;
  bool awaitingDelimiter = false;
  // Words and commas must alternate after "(". The first ")" ends the list; any other bracket, or
  // a missing ")", is a header error.
  for (std::size_t i = 2; i < lexer.TokenCount(); ++i) {
    const TExpToken& token = lexer.Token(i);
    if (token.Kind == tkBracket) {
      if (open && token.Text == ")") {
        open = false;
        break;
      }
      headerError();
    }
    if (awaitingDelimiter) {
      if (token.Kind != tkDelimiter) ThrowParse(expr_messages::Format(expr_messages::kDelimiterExpected, ","));
      awaitingDelimiter = false;
    } else if (token.Kind == tkWord) {
      parameters_.push_back(token.Text);
      awaitingDelimiter = true;
    }
  }
  if (open) headerError();
}

Variant TVxIParserFunction::Call(const TExpArgs& args, TExpContext& context) {
  Arguments = args;
  // How the body's numbers are read depends on the decimal separator, so a new separator forces a
  // recompile; otherwise the compiled body is reused.
  if (!compiled_ || compiledSeparator_ != context.locale.decimalSeparator) {
    compiled_ = std::make_shared<const TExpProgram>(body_, this, context.locale.decimalSeparator);
    compiledSeparator_ = context.locale.decimalSeparator;
  }
  // This copy keeps the program alive even if a nested call replaces compiled_ while it runs.
  const std::shared_ptr<const TExpProgram> program = compiled_;
  return program->Evaluate(context);
}

Variant TVxIParserFunction::ResolveName(const std::string& name, const TExpArgs& args, bool, TExpContext& context) {
  for (std::size_t i = 0; i < parameters_.size(); ++i) {
    // Parameters match case-insensitively. A parameter beyond the passed arguments gets an empty
    // Variant, and unknown names go to the owner.
    if (SameIgnoringCase(parameters_[i], name))
      return i < Arguments.size() ? Arguments[i] : Variant();
  }
  if (Owner != nullptr) return Owner->ResolveName(name, args, false, context);
  return Variant::String(name);
}

TVxIParserFunction& TVxIParserFunctions::Add(const std::string& definition) {
  auto function = std::make_unique<TVxIParserFunction>();
  function->SetDefinition(definition);
  items_.push_back(std::move(function));
  return *items_.back();
}

// An index past the end is ignored here, and Items gives nullptr for it.
void TVxIParserFunctions::Delete(std::size_t index) {
  if (index < items_.size()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

TVxIParserFunction* TVxIParserFunctions::Items(std::size_t index) const {
  return index < items_.size() ? items_[index].get() : nullptr;
}

TVxIParserFunction* TVxIParserFunctions::Find(const std::string& name) const {
  for (const auto& function : items_)
    if (SameIgnoringCase(function->Name(), name)) return function.get();
  return nullptr;
}

TVxIParserFunctions& GlobalParserFunctions() {
  static TVxIParserFunctions functions = [] {
    TVxIParserFunctions list;
    TVxIParserFunction& pi = list.Add("PI=3.14");
    pi.Category = "Constants";
    pi.SubCategory = "<All>";
    pi.Caption = "PI value";
    return list;
  }();
  return functions;
}

// ------------------------------------------------------------------ the parser

void TVxIParser::Compile() { TExpProgram program(Text, this, Regional.decimalSeparator); }

// Compiles Text afresh on every call. EvaluatePrepared instead reuses the program kept by Prepare
// until Prepare runs again.
Variant TVxIParser::Evaluate() {
  const TExpProgram program(Text, this, Regional.decimalSeparator);
  return Run(program);
}

void TVxIParser::Prepare() { prepared_ = std::make_unique<TExpProgram>(Text, this, Regional.decimalSeparator); }

Variant TVxIParser::EvaluatePrepared() {
  if (!prepared_) Prepare();
  return Run(*prepared_);
}

Variant TVxIParser::Run(const TExpProgram& program) {
  TExpContext context(Regional);
  context.clock = Clock;
  result_ = program.Evaluate(context);
  return result_;
}

// The value starts as the name's own text. With ProcessBeforeEvent false, OnEvaluate is asked
// first and wins by setting done; otherwise a global function of that name is called. With
// ProcessBeforeEvent true, OnEvaluate runs only when no such function exists, and its done flag is
// then ignored.
Variant TVxIParser::ResolveName(const std::string& name, const TExpArgs& args, bool isChild, TExpContext& context) {
  Variant value = Variant::String(name);
  bool done = false;
  if (!ProcessBeforeEvent && OnEvaluate) {
    OnEvaluate(*this, name, args, kMaxCallArguments, isChild, value, done);
    if (done) return value;
  }
  if (TVxIParserFunction* function = GlobalParserFunctions().Find(name)) return function->Call(args, context);
  if (ProcessBeforeEvent && OnEvaluate) OnEvaluate(*this, name, args, kMaxCallArguments, isChild, value, done);
  return value;
}

}  // namespace tessaly
