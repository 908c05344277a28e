// The built-in functions of the expression language. Arguments are evaluated only when a
// function fetches them, so "IIF" evaluates only the chosen one and "COUNT" none.
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "base/ascii_text.h"
#include "expr/expression_dates.h"
#include "expr/expression_errors.h"
#include "expr/expression_node.h"
#include "expr/expression_values.h"

namespace tessaly {

namespace {

// BuiltInCode hands these values out as plain ints and EvaluateBuiltIn casts them back, so both
// rely on this one enum; kNone, being 0, means no built-in.
enum Code : int {
  kNone,
  kSubstr,
  kReplaceStr,
  kPadL,
  kPadR,
  kChr,
  kUpper,
  kLower,
  kTrim,
  kTrimLeft,
  kTrimRight,
  kPos,
  kStrToFloat,
  kVarToStr,
  kCoalesce,
  kStrToInt,
  kStrToDate,
  kDateTimeFromString,
  kLength,
  kOrd,
  kIntToStr,
  kFloatToStr,
  kMax,
  kMin,
  kSum,
  kAvg,
  kCount,
  kFrac,
  kInt,
  kRound,
  kDiv,
  kMod,
  kRandom,
  kAbs,
  kPower,
  kExp,
  kLn,
  kLog,
  kSqr,
  kSqrt,
  kPercent,
  kIif,
  kIsNull,
  kIsNumeric,
  kIsAlpha,
  kIsContain,
  kIsStartsWith,
  kIsEndsWith,
  kDateToStr,
  kDatePart,
  kTimePart,
  kYear,
  kMonth,
  kDay,
  kHour,
  kMinute,
  kSecond,
};

struct Entry {
  std::string_view name;
  Code code;
};

// Names are upper case and compared exactly, so callers pass a name that is already upper-cased.
// SUBSTR, SUBSTRING and COPY share one code.
constexpr std::array<Entry, 59> kBuiltIns = {{
    {"SUBSTR", kSubstr},
    {"SUBSTRING", kSubstr},
    {"COPY", kSubstr},
    {"REPLACESTR", kReplaceStr},
    {"PADL", kPadL},
    {"PADR", kPadR},
    {"CHR", kChr},
    {"UPPER", kUpper},
    {"LOWER", kLower},
    {"TRIM", kTrim},
    {"TRIMLEFT", kTrimLeft},
    {"TRIMRIGHT", kTrimRight},
    {"POS", kPos},
    {"STRTOFLOAT", kStrToFloat},
    {"VARTOSTR", kVarToStr},
    {"COALESCE", kCoalesce},
    {"STRTOINT", kStrToInt},
    {"STRTODATE", kStrToDate},
    {"DATETIMEFROMSTRING", kDateTimeFromString},
    {"LENGTH", kLength},
    {"ORD", kOrd},
    {"INTTOSTR", kIntToStr},
    {"FLOATTOSTR", kFloatToStr},
    {"MAX", kMax},
    {"MIN", kMin},
    {"SUM", kSum},
    {"AVG", kAvg},
    {"COUNT", kCount},
    {"FRAC", kFrac},
    {"INT", kInt},
    {"ROUND", kRound},
    {"DIV", kDiv},
    {"MOD", kMod},
    {"RANDOM", kRandom},
    {"ABS", kAbs},
    {"POWER", kPower},
    {"EXP", kExp},
    {"LN", kLn},
    {"LOG", kLog},
    {"SQR", kSqr},
    {"SQRT", kSqrt},
    {"PERCENT", kPercent},
    {"IIF", kIif},
    {"ISNULL", kIsNull},
    {"ISNUMERIC", kIsNumeric},
    {"ISALPHA", kIsAlpha},
    {"ISCONTAIN", kIsContain},
    {"ISSTARTSWITH", kIsStartsWith},
    {"ISENDSWITH", kIsEndsWith},
    {"DATETOSTR", kDateToStr},
    {"DATEPART", kDatePart},
    {"TIMEPART", kTimePart},
    {"YEAR", kYear},
    {"MONTH", kMonth},
    {"DAY", kDay},
    {"HOUR", kHour},
    {"MINUTE", kMinute},
    {"SECOND", kSecond},
    {"", kNone},
}};

// Letters of the Windows-1252 character set, the set table texts are shown in.
bool IsAlphaCharacter(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  if (c >= 0xC0) return c != 0xD7 && c != 0xF7;
  return c == 0x83 || c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F ||
         c == 0xAA || c == 0xB5 || c == 0xBA;
}

// The arguments of one call, fetched on demand.
class Call {
 public:
  // Holds references only, so a Call must not outlive the node and context it was made from.
  Call(const ExpressionNode& node, EvaluationContext& context)
      : node_(node), context_(context), locale_(context.locale) {}

  std::size_t Count() const { return node_.ChildCount(); }
  // Evaluates the child afresh on every call, so a function that needs an argument twice keeps it
  // in a local. Asking for an argument the call lacks throws an error naming the function.
  Variant Value(std::size_t i) const {
    if (i >= node_.ChildCount()) ThrowParse(expr_messages::Format(expr_messages::kMissingArgument, node_.Name()));
    return node_.Child(i).Evaluate(context_);
  }
  std::string Text(std::size_t i) const { return TextOf(Value(i), locale_); }
  std::int64_t Int(std::size_t i) const { return IntOf(Value(i), locale_); }
  double Float(std::size_t i) const { return FloatOf(Value(i), locale_); }
  bool Bool(std::size_t i) const { return BoolOf(Value(i), locale_); }
  const Locale& Regional() const { return locale_; }
  EvaluationContext& Context() const { return context_; }

 private:
  const ExpressionNode& node_;
  EvaluationContext& context_;
  const Locale& locale_;
};

Variant Str(std::string text) {
  Variant out;
  out.MutableString() = std::move(text);
  return out;
}

// Double results built through here pass through CheckedFloat; POWER builds its Variant directly
// instead.
Variant Dbl(double value) { return Variant::Double(CheckedFloat(value)); }

// Positions are 1-based: a from below 1 counts as 1, and count is cut to what remains.
// SUBSTR("abcdef", 3, 10) starts at index 2 and takes min(10, 4) = 4 characters, giving "cdef". A
// from past the end, or a count of 0 or less, gives an empty text.
std::string Substring(const std::string& text, std::int64_t from, std::int64_t count) {
  if (from < 1) from = 1;
  const auto length = static_cast<std::int64_t>(text.size());
  if (from > length || count <= 0) return {};
  return text.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(std::min(count, length - from + 1)));
}

char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Mapped(std::string text, char (*map)(char)) {
  for (char& c : text) c = map(c);
  return text;
}

std::size_t FindIgnoringCase(const std::string& text, const std::string& part) {
  const std::string upperText = Mapped(text, UpperChar);
  return upperText.find(Mapped(part, UpperChar));
}

// REPLACESTR: every occurrence (matched with case) or only the first (optionally ignoring
// case); an empty search text replaces nothing.
std::string ReplaceText(const std::string& text, const std::string& from, const std::string& to, bool ignoreCase,
                        bool all) {
  if (from.empty()) return text;
  if (!all) {
    const std::size_t at = ignoreCase ? FindIgnoringCase(text, from) : text.find(from);
    if (at == std::string::npos) return text;
    CheckTextSize(text.size() - from.size() + to.size());
    return text.substr(0, at) + to + text.substr(at + from.size());
  }
  std::string out;
  std::size_t start = 0;
  // Searching resumes after each replaced match, so text inserted from `to` is never searched
  // again: "aXbXc" with X replaced by "--" gives "a--b--c". The size check adds what is built so
  // far to what is left.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
    out.append(text, start, at - start);
    out += to;
    start = at + from.size();
    CheckTextSize(out.size() + text.size() - start);
  }
  out.append(text, start, std::string::npos);
  return out;
}

// PADL / PADR: cut to n characters, then padded to n with the pad text's first character.
std::string Padded(const Call& call, bool left) {
  std::string text = call.Text(0);
  const std::int64_t n = call.Int(1);
  const std::string pad = call.Count() >= 3 ? call.Text(2) : std::string(" ");
  if (n <= 0) return {};
  // n is capped at one past kMaxExpressionText before the cast, so a huge n reaches CheckTextSize
  // as an over-limit size instead of becoming a string width.
  CheckTextSize(static_cast<std::size_t>(std::min<std::int64_t>(n, static_cast<std::int64_t>(kMaxExpressionText) + 1)));
  const auto width = static_cast<std::size_t>(n);
  if (text.size() > width) text.resize(width);
  // PADL("7", 3, "0") gives "007". An empty pad text falls back to a space.
  const std::string fill(width - text.size(), pad.empty() ? ' ' : pad[0]);
  return left ? fill + text : text + fill;
}

// After trimming, a leading sign and one decimal separator are allowed, and any other character
// fails. A blank text has nothing to reject, so it passes.
bool IsNumericText(const std::string& raw, char decimalSeparator) {
  const std::string_view text = TrimSpacesAndControls(raw);
  bool separatorSeen = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') continue;
    if ((c == '+' || c == '-') && i == 0) continue;
    if (c == decimalSeparator && !separatorSeen) {
      separatorSeen = true;
      continue;
    }
    return false;
  }
  return true;
}

// The text must read as an integer through ReadIntegerText; otherwise a convert error names the
// text.
std::int64_t StrictInteger(const std::string& text) {
  std::int64_t value = 0;
  if (!ReadIntegerText(text, value)) ThrowConvert(expr_messages::Format(expr_messages::kNotAnInteger, text));
  return value;
}

// A value as a date: Strings through the short date (the time is dropped), numbers as is.
double DateArgument(const Variant& value, const Locale& locale) {
  if (value.Kind() == VariantKind::String) return ReadShortDate(value.AsString(), locale);
  return CheckedDateTime(FloatOf(value, locale));
}

// Gives the first character of a non-empty string. Any other value, or an empty string, gives a
// space.
char SeparatorArgument(const Variant& value) {
  if (value.Kind() == VariantKind::String && !value.AsString().empty()) return value.AsString()[0];
  return ' ';
}

// MAX, SUM and AVG start from integer 0; MIN starts from null and takes its first argument as the
// start. SUM and AVG add with AddValues. AVG then divides the total by the argument count, so
// AVG(1, 2, 4) is 7 / 3.
Variant Aggregate(const Call& call, Code code) {
  const Locale& locale = call.Regional();
  Variant running = code == kMin ? Variant::Null() : Variant::Integer(0);
  for (std::size_t i = 0; i < call.Count(); ++i) {
    Variant value = call.Value(i);
    if (code == kMax) {
      if (CompareValues(running, value, locale) < 0) running = std::move(value);
    } else if (code == kMin) {
      if (i == 0 || CompareValues(running, value, locale) > 0) running = std::move(value);
    } else {
      running = AddValues(running, value, locale, false);
    }
  }
  if (code != kAvg) return running;
  if (running.Kind() == VariantKind::Null) return running;
  return Dbl(FloatOf(running, locale) / static_cast<double>(call.Count()));
}

Variant DatePiece(const Call& call, Code code) {
  // Text arguments go through ReadShortDate, which keeps only the date, so any time written in
  // such a text is lost.
  const double value = DateArgument(call.Value(0), call.Regional());
  const CalendarDate date = DateOf(value);
  const ClockTime time = TimeOf(value);
  switch (code) {
    case kYear: return Variant::Integer(date.year);
    case kMonth: return Variant::Integer(date.month);
    case kDay: return Variant::Integer(date.day);
    case kHour: return Variant::Integer(time.hour);
    case kMinute: return Variant::Integer(time.minute);
    default: return Variant::Integer(time.second);
  }
}

Variant TextFunction(const Call& call, Code code) {
  switch (code) {
    case kSubstr: {
      // Arguments are read into locals first so they are evaluated left to right, since C++ leaves
      // the order of operands within one call expression unspecified.
      const std::string text = call.Text(0);
      const std::int64_t from = call.Int(1);
      return Str(Substring(text, from, call.Int(2)));
    }
    case kReplaceStr: {
      const std::string text = call.Text(0), from = call.Text(1), to = call.Text(2);
      // The same sequencing holds here: argument 3 chooses a case-blind search and argument 4
      // chooses all occurrences.
      const bool ignoreCase = call.Bool(3);
      return Str(ReplaceText(text, from, to, ignoreCase, call.Bool(4)));
    }
    case kPadL: return Str(Padded(call, true));
    case kPadR: return Str(Padded(call, false));
    case kChr: {
      const std::int64_t character = call.Int(0);
      // Only byte codes 0 to 255 make a one-character string; any other code raises a convert
      // error naming it.
      if (character < 0 || character > 255)
        ThrowConvert(expr_messages::Format(expr_messages::kCharacterCode, std::to_string(character)));
      return Str(std::string(1, static_cast<char>(character)));
    }
    case kUpper: return Str(Mapped(call.Text(0), UpperChar));
    case kLower: return Str(Mapped(call.Text(0), LowerChar));
    case kTrim: return Str(std::string(TrimSpacesAndControls(call.Text(0))));
    case kTrimLeft: return Str(std::string(TrimSpacesAndControls(call.Text(0), true, false)));
    case kTrimRight: return Str(std::string(TrimSpacesAndControls(call.Text(0), false, true)));
    case kPos: {
      const std::string part = call.Text(0);
      const std::string text = call.Text(1);
      // POS(part, text) gives the 1-based place of the first match, so POS("c", "abc") is 3. No
      // match, or an empty part, gives 0.
      const std::size_t at = part.empty() ? std::string::npos : text.find(part);
      return Variant::Integer(at == std::string::npos ? 0 : static_cast<std::int64_t>(at) + 1);
    }
    case kVarToStr: return Str(call.Text(0));
    case kLength: return Variant::Integer(static_cast<std::int64_t>(call.Text(0).size()));
    case kOrd: {
      const std::string text = call.Text(0);
      // Gives the first byte read as unsigned, 0 to 255, or 0 for an empty text.
      return Variant::Integer(text.empty() ? 0 : static_cast<unsigned char>(text[0]));
    }
    case kIntToStr: return Str(std::to_string(call.Int(0)));
    case kFloatToStr: return Str(TextOf(Variant::Double(call.Float(0)), call.Regional()));
    // trunc drops the time of day before formatting.
    case kDateToStr: return Str(call.Regional().FormatDate(std::trunc(CheckedDateTime(call.Float(0)))));
    default: return Variant::Null();
  }
}

Variant TestFunction(const Call& call, Code code) {
  switch (code) {
    case kIsNull: {
      const Variant value = call.Value(0);
      return Variant::Boolean(value.IsNullOrEmpty() || TextOf(value, call.Regional()).empty());
    }
    case kIsNumeric: return Variant::Boolean(IsNumericText(call.Text(0), call.Regional().decimalSeparator));
    case kIsAlpha: {
      const std::string text = call.Text(0);
      return Variant::Boolean(!text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return IsAlphaCharacter(static_cast<unsigned char>(c));
      }));
    }
    case kIsContain: {
      const std::string part = call.Text(0);
      // An empty part is never contained here, whereas ISSTARTSWITH and ISENDSWITH accept an empty
      // part.
      return Variant::Boolean(!part.empty() && call.Text(1).find(part) != std::string::npos);
    }
    case kIsStartsWith: {
      const std::string part = call.Text(0);
      // When the text is shorter than part, compare sees too few characters and reports them
      // unequal.
      return Variant::Boolean(call.Text(1).compare(0, part.size(), part) == 0);
    }
    case kIsEndsWith: {
      const std::string part = call.Text(0);
      const std::string text = call.Text(1);
      return Variant::Boolean(text.size() >= part.size() &&
                              text.compare(text.size() - part.size(), part.size(), part) == 0);
    }
    default: return Variant::Null();
  }
}

Variant NumberFunction(const Call& call, Code code) {
  const Locale& locale = call.Regional();
  switch (code) {
    case kFrac: {
      const double value = call.Float(0);
      return Dbl(value - std::trunc(value));
    }
    case kInt: return Dbl(std::trunc(call.Float(0)));
    case kRound: return Variant::Integer(RoundToInteger(call.Float(0)));
    case kDiv:
    case kMod: {
      const std::int64_t a = call.Int(0);
      const std::int64_t b = call.Int(1);
      if (b == 0) ThrowConvert(expr_messages::kDivisionByZero);
      // b == -1 is handled apart because INT64_MIN / -1 and INT64_MIN % -1 overflow, which C++
      // leaves undefined. So MOD gives 0 outright, and DIV negates only after checking for
      // INT64_MIN.
      if (b == -1) {
        if (code == kMod) return Variant::Integer(0);
        if (a == INT64_MIN) ThrowConvert(expr_messages::kIntegerOverflow);
        return Variant::Integer(-a);
      }
      // Integer division truncates toward zero: DIV(-7, 2) is -3 and MOD(-7, 2) is -1.
      return Variant::Integer(code == kDiv ? a / b : a % b);
    }
    case kRandom: {
      const std::int64_t range = call.Int(0);
      // RANDOM(6) picks uniformly from 0 to 5 with the context's generator; a range of 1 or less
      // gives 0.
      if (range <= 1) return Variant::Integer(0);
      std::uniform_int_distribution<std::int64_t> pick(0, range - 1);
      return Variant::Integer(pick(call.Context().Random()));
    }
    case kAbs: return Dbl(std::fabs(call.Float(0)));
    case kPower: {
      const double base = call.Float(0);
      return Variant::Double(PowerOf(base, call.Float(1)));
    }
    case kExp: return Dbl(std::exp(call.Float(0)));
    case kLn:
    case kLog: {
      const double value = call.Float(0);
      // A value of 0 or less raises an invalid float operation before any logarithm is taken.
      if (value <= 0.0) ThrowConvert(expr_messages::kInvalidFloatOperation);
      // LOG is base 10, computed as ln(x) / ln(10), so LOG(1000) is 3 up to rounding.
      return Dbl(code == kLn ? std::log(value) : std::log(value) / std::log(10.0));
    }
    case kSqr: {
      const double value = call.Float(0);
      return Dbl(value * value);
    }
    case kSqrt: {
      const double value = call.Float(0);
      if (value < 0.0) ThrowConvert(expr_messages::kInvalidFloatOperation);
      return Dbl(std::sqrt(value));
    }
    case kPercent: {
      const Variant value = call.Value(0);
      // Multiplies with the language's own arithmetic, then divides by 100: PERCENT(200, 15) is
      // 3000 / 100 = 30.
      const Variant product = ArithmeticOf(op::kMultiply, value, call.Value(1), locale);
      return Dbl(product.ToDouble() / 100.0);
    }
    // The text is wrapped as a String so that FloatOf parses it with the locale.
    case kStrToFloat: return Dbl(FloatOf(Variant::String(call.Text(0)), locale));
    case kStrToInt: return Variant::Integer(StrictInteger(call.Text(0)));
    default: return Variant::Null();
  }
}

}  // namespace

// Linear search of the table; an unknown name gives kNone.
int BuiltInCode(const std::string& upperName) {
  for (const Entry& entry : kBuiltIns)
    if (entry.name == upperName) return entry.code;
  return kNone;
}

// Dispatches on the code. Codes with no case here, kNone among them, fall through to TextFunction,
// whose default answers null.
Variant EvaluateBuiltIn(int code, const ExpressionNode& node, EvaluationContext& context) {
  const Call call(node, context);
  const auto which = static_cast<Code>(code);
  switch (which) {
    case kCoalesce:
      // Returns the first argument that is neither null or empty nor empty as text, and evaluates
      // no argument after it; gives null when none qualifies.
      for (std::size_t i = 0; i < call.Count(); ++i) {
        Variant value = call.Value(i);
        if (!value.IsNullOrEmpty() && !TextOf(value, context.locale).empty()) return value;
      }
      return Variant::Null();
    case kStrToDate: return Variant::DateTime(ReadShortDate(call.Text(0), context.locale));
    case kDateTimeFromString: {
      const std::string value = call.Text(0);
      const std::string format = call.Text(1);
      const char dateSeparator = SeparatorArgument(call.Value(2));
      const char timeSeparator = SeparatorArgument(call.Value(3));
      return Variant::DateTime(DateTimeFromString(value, format, dateSeparator, timeSeparator, context.locale));
    }
    case kMax:
    case kMin:
    case kSum:
    case kAvg: return Aggregate(call, which);
    case kCount: return Variant::Integer(static_cast<std::int64_t>(call.Count()) - 1);
    // Only the branch chosen by the first argument is evaluated.
    case kIif: return call.Bool(0) ? call.Value(1) : call.Value(2);
    // DATEPART and TIMEPART split a serial into its whole part and its fraction: 45000.75 gives
    // 45000 and 0.75.
    case kDatePart: return Dbl(std::trunc(call.Float(0)));
    case kTimePart: {
      const double value = call.Float(0);
      return Dbl(value - std::trunc(value));
    }
    case kYear:
    case kMonth:
    case kDay:
    case kHour:
    case kMinute:
    case kSecond: return DatePiece(call, which);
    case kIsNull:
    case kIsNumeric:
    case kIsAlpha:
    case kIsContain:
    case kIsStartsWith:
    case kIsEndsWith: return TestFunction(call, which);
    case kFrac:
    case kInt:
    case kRound:
    case kDiv:
    case kMod:
    case kRandom:
    case kAbs:
    case kPower:
    case kExp:
    case kLn:
    case kLog:
    case kSqr:
    case kSqrt:
    case kPercent:
    case kStrToFloat:
    case kStrToInt: return NumberFunction(call, which);
    default: return TextFunction(call, which);
  }
}

}  // namespace tessaly
