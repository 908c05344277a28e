// Value literals of the INSERT statements: how one cell text is written in each dialect,
// by what the column holds (number, Boolean, date, memo, binary data, text).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "export/iso_date.h"
#include "model/locale.h"
#include "model/settings.h"
#include "reader/table_format.h"

namespace tessaly {

enum class SqlValueClass : std::uint8_t {
  Text,
  Numeric,  // type codes 5-8, 12-14, 18, 19
  Boolean,  // type code 4
  Date,     // type codes 2, 10, 11
  Memo,     // blobs of the memo and formatted-memo kinds
  Binary,   // other blobs, and every field read as raw bytes (Bytes, Var Bytes, Double ...)
};

struct SqlColumnInfo {
  SqlValueClass valueClass = SqlValueClass::Text;
  std::int32_t typeCode = field_type::String;
};

// What the values of a field are; a column without a field is text.
SqlColumnInfo SqlColumnInfoOf(const FieldDefinition* field);

struct SqlLiteralStyle {
  SqlDialect dialect = SqlDialect::Sql92;
  char qualifier = '"';  // the text qualifier (CSVSeparator), 0 for none
  const Locale* locale = nullptr;
};

// The quote of string literals: the text qualifier for My SQL and MS Access, which read
// double-quoted strings as strings; the single quote elsewhere, where a double-quoted token
// is a name, and whenever no qualifier is set.
char StringQuote(const SqlLiteralStyle& style);

// A text as a string literal: quotes doubled; for My SQL backslash, NUL, CR, LF and TAB
// escaped with a backslash (the server reads backslash escapes); NUL bytes, which no other
// dialect's text type holds, left out.
std::string StringLiteral(std::string_view text, const SqlLiteralStyle& style);

// A date, time or both as the dialect's server reads them from a text: ISO date, time
// with milliseconds; PostgreSQL's years before year 1 as years BC.
std::string DateTimeValueText(const DateTimeParts& parts, SqlDialect dialect);

// The literal of a Null value: an empty value is no Null, and a database keeps them apart.
inline constexpr const char* kSqlNull = "NULL";

// The literal of the cell text of a value that is not Null: an empty text is an empty
// string or an empty binary literal.
std::string ValueLiteral(std::string_view text, const SqlColumnInfo& column, const SqlLiteralStyle& style);

}  // namespace tessaly
