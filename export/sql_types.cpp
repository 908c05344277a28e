#include "export/sql_types.h"

#include <array>

#include "export/export_host.h"
#include "reader/record_window.h"

namespace tessaly {

namespace {

constexpr std::size_t kDialects = 8;
using DialectTypes = std::array<const char*, kDialects>;

// Rows: kinds 1 to 17. Columns: SQL-92, Oracle, MS SQL, PostgreSQL, My SQL,
// Interbase/Firebird, DB2, MS Access.
// A Currency field holds a double like a Float field, with as many decimals: PostgreSQL and
// My SQL give it the float's column (PostgreSQL's MONEY takes only texts of the server's
// monetary locale and rounds to cents, a four-decimal column would round); My SQL's float is DOUBLE
// (DECIMAL(20) drops every fraction), its blobs LONGBLOB (LARGEBLOB is no type there) and
// its memos LONGTEXT (TEXT holds 64 KB). BCD values are read as currency (four decimals);
// a bare DECIMAL has no decimals outside PostgreSQL and SQL-92. My SQL's TIME and DATETIME
// keep whole seconds unless given three fraction digits for the milliseconds.
constexpr std::array<DialectTypes, 17> kTypes = {{
    {"CHAR(%s)", "VARCHAR2(%s)", "VARCHAR(%s)", "VARCHAR(%s)", "VARCHAR(%s)", "CHAR(%s)", "CHAR(%s)", "VARCHAR(%s)"},
    {"DATE", "DATE", "DATETIME", "DATE", "DATE", "DATE", "DATE", "DATETIME"},
    {"SMALLINT", "INTEGER", "INTEGER", "SMALLINT", "INT", "SMALLINT", "SMALLINT", "INTEGER"},
    {"INTEGER", "INTEGER", "INTEGER", "INTEGER", "INT", "INTEGER", "INTEGER", "INTEGER"},
    {"CURRENCY", "NUMBER", "MONEY", "DECIMAL", "DOUBLE", "NUMERIC(18,4)", "NUMERIC(18,4)", "MONEY"},
    {"NUMBER", "NUMBER", "DECIMAL(18, 8)", "DECIMAL", "DOUBLE", "NUMBER", "NUMBER", "NUMBER"},
    {"BOOLEAN", "CHAR(1)", "CHAR(1)", "BOOLEAN", "TINYINT(1)", "NUMERIC(1)", "NUMERIC(1)", "LOGICAL"},
    {"MEMO", "CLOB", "VARCHAR(MAX)", "TEXT", "LONGTEXT", "BLOB", "LONG VARCHAR", "MEMO"},
    {"BLOB", "BLOB", "VARBINARY(MAX)", "BYTEA", "LONGBLOB", "BLOB", "LONG VARGRAPHIC", "BLOB"},
    {"Formated MEMO", "CLOB", "VARCHAR(MAX)", "TEXT", "LONGTEXT", "BLOB", "LONG VARCHAR", "MEMO"},
    {"OLE", "BLOB", "VARBINARY(MAX)", "BYTEA", "LONGBLOB", "BLOB", "LONG VARCHAR", "BLOB"},
    {"Graphic", "BLOB", "VARBINARY(MAX)", "BYTEA", "LONGBLOB", "BLOB", "LONG VARGRAPHIC", "IMAGE"},
    {"TIME", "DATE", "DATETIME", "Time", "TIME(3)", "DATE", "TIME", "DATETIME"},
    {"DATE", "DATE", "DATETIME", "TimeStamp", "DATETIME(3)", "DATE", "DATETIME", "DATETIME"},
    {"AutoInc", "INTEGER", "[bigint] IDENTITY(1, 1) NOT NULL", "SERIAL", "INT", "INTEGER", "NUMERIC(1,0)", "IDENTITY"},
    {"DECIMAL", "DECIMAL(19,4)", "DECIMAL(19,4)", "DECIMAL", "DECIMAL(19,4)", "DECIMAL(18,4)", "DECIMAL(19,4)",
     "DECIMAL(19,4)"},
    {"BYTES", "BLOB", "VARBINARY(MAX)", "BYTEA", "BLOB", "BLOB", "LONG VARCHAR", "BLOB"},
}};

// Unsigned and 64-bit integers overflow the signed 16- and 32-bit columns of their kinds;
// PostgreSQL and My SQL get a type that holds every value (My SQL's INT is 32-bit too).
const char* WideIntegerType(std::int32_t typeCode, SqlDialect dialect) {
  if (dialect == SqlDialect::PostgreSql) {
    if (typeCode == field_type::UnsignedShortInteger) return "INTEGER";
    if (typeCode == field_type::UnsignedInteger || typeCode == field_type::LargeInteger) return "BIGINT";
    if (typeCode == field_type::UnsignedLargeInteger) return "NUMERIC(20)";
  }
  if (dialect == SqlDialect::MySql) {
    if (typeCode == field_type::UnsignedInteger) return "INT UNSIGNED";
    if (typeCode == field_type::LargeInteger) return "BIGINT";
    if (typeCode == field_type::UnsignedLargeInteger) return "BIGINT UNSIGNED";
  }
  return nullptr;
}

// The size of a string column. A string that fills all its bytes has no zero byte and
// reads one character longer than the field's length, so servers that refuse a longer
// value (PostgreSQL, My SQL) get that extra character. My SQL has no VARCHAR without a
// length: a field without one gets 255 characters, the longest that keeps a one-byte
// length prefix, where TEXT would leave the column without a default and an index.
std::string StringSize(const FieldDefinition& field, SqlDialect dialect) {
  const bool checksLength = dialect == SqlDialect::PostgreSql || dialect == SqlDialect::MySql;
  if (field.size > 0)
    return std::to_string(field.fieldType == field_type::String && checksLength ? field.size + 1 : field.size);
  return dialect == SqlDialect::MySql ? "255" : "";
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

const char* SqlTypePattern(std::int32_t kind, SqlDialect dialect) {
  const std::size_t row = (kind >= 1 && kind <= 17) ? static_cast<std::size_t>(kind - 1) : 0;
  const auto column = static_cast<std::size_t>(dialect);
  return column < kDialects ? kTypes[row][column] : kTypes[row][0];
}

bool IsRawBytesFieldType(std::int32_t typeCode) {
  switch (typeCode) {
    case field_type::String:
    case field_type::Date:
    case field_type::Blob:
    case field_type::Boolean:
    case field_type::ShortInteger:
    case field_type::Integer:
    case field_type::Float:
    case field_type::BCD:
    case field_type::Time:
    case field_type::TimeStamp:
    case field_type::UnsignedShortInteger:
    case field_type::UnsignedInteger:
    case field_type::LargeInteger:
    case field_type::UnsignedLargeInteger: return false;
    default: return true;
  }
}

std::int32_t ColumnKindOf(const FieldDefinition& field) {
  // Raw bytes (a Double field's too) go to the column of bytes: a text column would pass
  // them through a code page, and a number column takes no bytes.
  if (IsRawBytesFieldType(field.fieldType)) return 17;
  // A subtype names a kind within its own type code only: money of a Float, the blob kinds
  // of a BLOB, auto-increment of an Integer. On another field it would give a column that
  // its values do not fit (a string in a money column).
  const std::int32_t kind = ColumnKind(field.fieldType, SubtypePosition(field.subType));
  const std::int32_t plain = ColumnKind(field.fieldType, 0);
  if (kind == 5) return field.fieldType == field_type::Float ? kind : plain;
  if (kind >= 8 && kind <= 12) return field.fieldType == field_type::Blob ? kind : plain;
  if (kind == 15) return field.fieldType == field_type::Integer ? kind : plain;
  return kind;
}

std::string SqlColumnType(const FieldDefinition& field, SqlDialect dialect) {
  const std::int32_t kind = ColumnKindOf(field);
  if (kind == 3 || kind == 4) {
    if (const char* wide = WideIntegerType(field.fieldType, dialect)) return wide;
  }
  std::string size;
  if (IsNumericFieldType(field.fieldType)) {
    if (field.decimals != 0) size = std::to_string(field.decimals);
  } else if (kind == 1) {
    size = StringSize(field, dialect);
  } else if (field.size > 0) {
    size = std::to_string(field.size);
  }
  std::string type = ReplaceAll(SqlTypePattern(kind, dialect), "%s", size);
  if (size.empty()) type = ReplaceAll(type, "()", "");
  return type;
}

}  // namespace tessaly
