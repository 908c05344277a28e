#include "export/sql_literals.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "export/export_host.h"
#include "export/iso_date.h"
#include "export/sql_types.h"
#include "reader/record_window.h"

namespace tessaly {

namespace {

// "YYYY-MM-DD", "HH:NN:SS" or both, one space apart.
std::string SqlDateTimeText(const DateTimeParts& p) {
  std::string text = p.hasDate ? IsoDateText(p.date) : std::string();
  if (p.hasDate && p.hasTime) text += ' ';
  if (p.hasTime) text += IsoTimeWithMilliseconds(p.time);
  return text;
}

std::string Quoted(const std::string& text, const SqlLiteralStyle& style) {
  const char quote = StringQuote(style);
  return quote + text + quote;
}

std::string OracleDate(const DateTimeParts& p) {
  std::string value = IsoDateText(p.date, '/');
  std::string format = "YYYY/MM/DD";
  if (p.hasTime) {
    value += " " + IsoTimeText(p.time);
    format += " HH24:MI:SS";
  }
  return "TO_DATE('" + value + "', '" + format + "')";
}

std::string PostgresDate(const DateTimeParts& p) { return "'" + DateTimeValueText(p, SqlDialect::PostgreSql) + "'"; }

std::string DateLiteral(std::string_view text, const SqlColumnInfo& column, const SqlLiteralStyle& style) {
  std::optional<DateTimeParts> read = ReadDateTimeText(text, *style.locale);
  // Oracle reads an unreadable text as the zero date; elsewhere an empty string would be
  // refused by the date column, so the value is NULL.
  if (!read && style.dialect == SqlDialect::Oracle) read = DateTimeParts{};
  if (!read) return "NULL";
  const DateTimeParts parts = PartsForField(*read, column.typeCode);
  // My SQL's dates hold the years 0 to 9999 only; another year would stop the whole load.
  // The value goes in as NULL, and the script keeps it in a comment.
  if (style.dialect == SqlDialect::MySql && parts.hasDate && (parts.date.year < 0 || parts.date.year > 9999))
    return std::string(kSqlNull) + " /* " + SqlDateTimeText(parts) + " */";
  switch (style.dialect) {
    case SqlDialect::Oracle: return OracleDate(parts);
    case SqlDialect::PostgreSql: return PostgresDate(parts);
    case SqlDialect::MsSql:
      // A time of day alone takes the ODBC time escape: "{ts" needs a date as well.
      if (parts.hasTime && !parts.hasDate) return "{t " + Quoted(SqlDateTimeText(parts), style) + "}";
      if (parts.hasTime) return "{ts " + Quoted(SqlDateTimeText(parts), style) + "}";
      return Quoted(SqlDateTimeText(parts), style);
    default: return Quoted(SqlDateTimeText(parts), style);
  }
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// Bytes in PostgreSQL's escape format inside an E'' string, which reads its backslashes the
// same way whatever standard_conforming_strings says: printable bytes stay, backslash and
// quote and every other byte become \\ and three octal digits.
std::string PostgresBytea(std::string_view bytes) {
  std::string out = "E'";
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 32 && b <= 126 && c != '\\' && c != '\'') {
      out += c;
    } else {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\\\%03o", b);
      out += octal;
    }
  }
  return out + "'::bytea";
}

// Binary data as bytes, never as text: a text literal would pass through the code page and
// end at a NUL byte.
std::optional<std::string> BinaryLiteral(std::string_view bytes, SqlDialect dialect) {
  switch (dialect) {
    case SqlDialect::PostgreSql: return PostgresBytea(bytes);
    case SqlDialect::MySql:
      // "0x" without digits is no literal there.
      return bytes.empty() ? "X''" : "0x" + Hex(bytes);
    case SqlDialect::MsSql: return "0x" + Hex(bytes);
    case SqlDialect::Sql92:
    case SqlDialect::InterbaseFirebird: return "X'" + Hex(bytes) + "'";
    case SqlDialect::Oracle: return "HEXTORAW('" + Hex(bytes) + "')";
    default: return std::nullopt;
  }
}

std::string BooleanText(std::string_view text, SqlDialect dialect) {
  const bool isTrue = text == "True";
  switch (dialect) {
    case SqlDialect::Oracle:
    case SqlDialect::MsSql: return isTrue ? "T" : "F";
    case SqlDialect::MySql:
    case SqlDialect::InterbaseFirebird:
    case SqlDialect::Db2: return isTrue ? "1" : "0";
    default: return std::string(text);
  }
}

// Digits with an optional sign, point and exponent: safe to write bare.
bool LooksNumeric(std::string_view text) {
  bool digit = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9')
      digit = true;
    else if (c != '-' && c != '+' && c != '.' && c != 'E' && c != 'e')
      return false;
  }
  return digit;
}

// The decimal separator becomes "." in every dialect (a comma decimal is no number in
// any of them). A number is written bare: a quoted one is converted by the server as a
// text, which some (SQLite) read to 15 digits only. Anything else is a string.
std::string NumericLiteral(std::string text, const SqlLiteralStyle& style) {
  const char separator = style.locale->decimalSeparator;
  if (separator != '.') {
    const std::size_t at = text.find(separator);
    if (at != std::string::npos) text[at] = '.';
  }
  if (LooksNumeric(text)) return text;
  return StringLiteral(text, style);
}

}  // namespace

std::string DateTimeValueText(const DateTimeParts& p, SqlDialect dialect) {
  if (dialect != SqlDialect::PostgreSql) return SqlDateTimeText(p);
  // PostgreSQL has no year 0: the years before year 1 are written as years BC (year 0 is
  // 1 BC), which the server reads back as the same day.
  const bool beforeChrist = p.hasDate && p.date.year < 1;
  CalendarDate date = p.date;
  if (beforeChrist) date.year = 1 - date.year;
  std::string text = p.hasDate ? IsoDateText(date) : std::string();
  if (p.hasDate && p.hasTime) text += ' ';
  if (p.hasTime) text += IsoTimeText(p.time) + '.' + ZeroPadded(p.time.millisecond, 3);
  if (beforeChrist) text += " BC";
  return text;
}

SqlColumnInfo SqlColumnInfoOf(const FieldDefinition* field) {
  if (field == nullptr) return {};
  SqlColumnInfo info;
  info.typeCode = field->fieldType;
  if (IsDateFieldType(field->fieldType)) {
    info.valueClass = SqlValueClass::Date;
  } else if (field->fieldType == field_type::Blob) {
    info.valueClass = IsMemoColumnKind(ColumnKindOf(*field)) ? SqlValueClass::Memo : SqlValueClass::Binary;
  } else if (IsRawBytesFieldType(field->fieldType)) {
    info.valueClass = SqlValueClass::Binary;
  } else if (field->fieldType == field_type::Boolean) {
    info.valueClass = SqlValueClass::Boolean;
  } else if (IsNumericFieldType(field->fieldType)) {
    info.valueClass = SqlValueClass::Numeric;
  }
  return info;
}

char StringQuote(const SqlLiteralStyle& style) {
  const bool qualifierQuotes = style.dialect == SqlDialect::MySql || style.dialect == SqlDialect::MsAccess;
  return qualifierQuotes && style.qualifier != 0 ? style.qualifier : '\'';
}

std::string StringLiteral(std::string_view text, const SqlLiteralStyle& style) {
  const char quote = StringQuote(style);
  const bool backslashEscapes = style.dialect == SqlDialect::MySql;
  const char specials[] = {quote, '\0', '\\', '\r', '\n', '\t'};
  const std::string_view special(specials, backslashEscapes ? sizeof specials : 2);
  std::string out(1, quote);
  out.reserve(text.size() + 8);
  // Runs of ordinary characters are copied whole; only the special ones are looked at.
  std::size_t from = 0;
  for (std::size_t at = text.find_first_of(special); at != std::string_view::npos;
       at = text.find_first_of(special, from)) {
    out.append(text.substr(from, at - from));
    const char c = text[at];
    if (c == quote) {
      out += quote;
      out += quote;
    } else if (backslashEscapes) {
      out += '\\';
      out += c == '\\' ? '\\' : c == '\0' ? '0' : c == '\r' ? 'r' : c == '\n' ? 'n' : 't';
    }  // else a NUL, which the other dialects' text types cannot hold
    from = at + 1;
  }
  out.append(text.substr(from));
  out += quote;
  return out;
}

std::string ValueLiteral(std::string_view text, const SqlColumnInfo& column, const SqlLiteralStyle& style) {
  switch (column.valueClass) {
    case SqlValueClass::Date:
      if (style.dialect == SqlDialect::Oracle || style.dialect == SqlDialect::PostgreSql ||
          style.dialect == SqlDialect::MySql || style.dialect == SqlDialect::MsSql ||
          style.dialect == SqlDialect::Sql92)
        return DateLiteral(text, column, style);
      break;
    case SqlValueClass::Binary:
      if (auto literal = BinaryLiteral(text, style.dialect)) return *literal;
      break;
    case SqlValueClass::Boolean: return StringLiteral(BooleanText(text, style.dialect), style);
    case SqlValueClass::Numeric: return NumericLiteral(std::string(text), style);
    case SqlValueClass::Memo:
    case SqlValueClass::Text: break;
  }
  return StringLiteral(text, style);
}

}  // namespace tessaly
