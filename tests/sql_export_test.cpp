// SQL generation: quoting of names, column types, the value literal of every dialect, the
// CREATE TABLE statement, the INSERT dump (single-row and multirow, ranges, filters,
// cancel) and the file in each code page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/code_page_output.h"
#include "export/sql_create_table.h"
#include "export/sql_export.h"
#include "export/sql_inserts.h"
#include "export/sql_literals.h"
#include "export/sql_names.h"
#include "export/sql_types.h"
#include "model/table_document.h"
#include "tests/support/fixture_writer.h"
#include "tests/support/scratch_dir.h"

namespace tessaly {
namespace {

namespace fx = fixture;
using testing::ReadWholeFile;
using testing::ScratchDir;

Locale German() {
  Locale locale;
  locale.decimalSeparator = ',';
  locale.SetShortDatePattern("%d.%m.%Y");
  locale.longTimePattern = "%H:%M:%S";
  return locale;
}

using V = SqlValueClass;
using D = SqlDialect;

// ---- Names ---------------------------------------------------------------------------

struct NameCase {
  // The label also becomes the generated test name through the instantiation lambdas, so it must
  // be a valid gtest identifier and unique within its suite.
  const char* label;
  const char* name;
  SqlDialect dialect;
  // This is the quote character the caller asks for. The cases show that MsSql and MsAccess ignore
  // it for brackets and MySQL ignores it for backticks, that Oracle with '\'' uses it as given,
  // and that 0 falls back to the double quote.
  char qualifier;
  const char* expected;
};

// The fixture adds nothing, because each case carries its own input and expected text and the
// three instantiations below share the one test body.
class QuoteNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(QuoteNames, AsTheDialectQuotes) {
  const NameCase& c = GetParam();
  // The whole quoted text is compared, so the chosen quote pair, the doubling of the closing quote
  // and the decision to leave a name bare are all checked at once.
  EXPECT_EQ(QuoteName(c.name, c.dialect, c.qualifier), c.expected);
}

// These cases show that quoting depends on whole-word matches and special characters, not on
// substrings. "orders" stays bare although "order" is reserved, and "Name2" stays bare. Whether
// the name is quoted at all is decided separately from which quote pair the dialect uses.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuoteNames,
    ::testing::Values(NameCase{"ReservedWord", "Order", SqlDialect::Sql92, '"', "\"Order\""},
                      NameCase{"TailOfAReservedWord", "te", SqlDialect::Sql92, '"', "\"te\""},
                      NameCase{"LetterEndingAWord", "T", SqlDialect::Sql92, '"', "\"T\""},
                      NameCase{"PlainName", "Name2", SqlDialect::Sql92, '"', "Name2"},
                      NameCase{"LeadingDigitMsSql", "2nd value", SqlDialect::MsSql, '"', "[2nd value]"},
                      NameCase{"MsAccessBrackets", "Date", SqlDialect::MsAccess, '"', "[Date]"},
                      NameCase{"MySqlBackticks", "Order", SqlDialect::MySql, '"', "`Order`"},
                      NameCase{"PostgresQualifier", "user", SqlDialect::PostgreSql, '"', "\"user\""},
                      NameCase{"OwnQualifier", "a.b", SqlDialect::Oracle, '\'', "'a.b'"},
                      NameCase{"NoQualifierUsesDoubleQuote", "x y", SqlDialect::Db2, 0, "\"x y\""},
                      NameCase{"Percent", "rate%", SqlDialect::InterbaseFirebird, '"', "\"rate%\""},
                      NameCase{"Hash", "No#", SqlDialect::Sql92, '"', "\"No#\""},
                      NameCase{"LastWordOfTheList", "HEIGHT", SqlDialect::Sql92, '"', "\"HEIGHT\""},
                      NameCase{"NotAWordPrefix", "orders", SqlDialect::Sql92, '"', "orders"}),
    [](const auto& p) { return std::string(p.param.label); });

// Keywords one server reserves are quoted for that server (as whole words, in any case);
// elsewhere only the common word list applies.
INSTANTIATE_TEST_SUITE_P(
    ServerKeywords, QuoteNames,
    ::testing::Values(NameCase{"MySqlDec", "Dec", SqlDialect::MySql, '"', "`Dec`"},
                      NameCase{"MySqlRange", "RANGE", SqlDialect::MySql, '"', "`RANGE`"},
                      NameCase{"MySqlRegexp", "regexp", SqlDialect::MySql, '"', "`regexp`"},
                      NameCase{"MySqlTinyint", "TinyInt", SqlDialect::MySql, '"', "`TinyInt`"},
                      NameCase{"MySqlKeys", "Keys", SqlDialect::MySql, '"', "`Keys`"},
                      NameCase{"MySqlPortion", "Portion", SqlDialect::MySql, '"', "`Portion`"},
                      NameCase{"PostgresWindow", "Window", SqlDialect::PostgreSql, '"', "\"Window\""},
                      NameCase{"PostgresAnalyse", "analyse", SqlDialect::PostgreSql, '"', "\"analyse\""},
                      NameCase{"PostgresBinary", "Binary", SqlDialect::PostgreSql, '"', "\"Binary\""},
                      NameCase{"PostgresVerbose", "Verbose", SqlDialect::PostgreSql, '"', "\"Verbose\""},
                      NameCase{"PostgresOffset", "OFFSET", SqlDialect::PostgreSql, '"', "\"OFFSET\""},
                      NameCase{"PostgresTakesDecBare", "Dec", SqlDialect::PostgreSql, '"', "Dec"},
                      NameCase{"PostgresTakesGlobBare", "Glob", SqlDialect::PostgreSql, '"', "Glob"},
                      NameCase{"Sql92Dec", "Dec", SqlDialect::Sql92, '"', "\"Dec\""},
                      NameCase{"SqliteGlob", "Glob", SqlDialect::Sql92, '"', "\"Glob\""},
                      NameCase{"SqliteVacuum", "VACUUM", SqlDialect::Sql92, '"', "\"VACUUM\""},
                      NameCase{"SqliteAutoincrement", "AutoIncrement", SqlDialect::Sql92, '"', "\"AutoIncrement\""},
                      NameCase{"OracleMinus", "Minus", SqlDialect::Oracle, '"', "\"Minus\""},
                      NameCase{"OracleRowid", "RowId", SqlDialect::Oracle, '"', "\"RowId\""},
                      NameCase{"MsSqlPivot", "Pivot", SqlDialect::MsSql, '"', "[Pivot]"},
                      NameCase{"MsSqlTran", "tran", SqlDialect::MsSql, '"', "[tran]"},
                      NameCase{"FirebirdRecreate", "Recreate", SqlDialect::InterbaseFirebird, '"', "\"Recreate\""},
                      NameCase{"Db2StandardWord", "Sum", SqlDialect::Db2, '"', "\"Sum\""},
                      NameCase{"AccessStandardWord", "Max", SqlDialect::MsAccess, '"', "[Max]"},
                      NameCase{"OtherServersKeyword", "Glob", SqlDialect::MySql, '"', "Glob"},
                      NameCase{"WholeWordsOnly", "Windows", SqlDialect::PostgreSql, '"', "Windows"},
                      NameCase{"NoWordInside", "Offsets2", SqlDialect::Sql92, '"', "Offsets2"}),
    [](const auto& p) { return std::string(p.param.label); });

// A name a server cannot read as one bare token is quoted, and the closing quote inside a
// quoted name is doubled. 8-bit letters are bare where the server takes them.
INSTANTIATE_TEST_SUITE_P(
    Characters, QuoteNames,
    ::testing::Values(NameCase{"Hyphen", "a-b", SqlDialect::PostgreSql, '"', "\"a-b\""},
                      NameCase{"Slash", "x/y", SqlDialect::MySql, '"', "`x/y`"},
                      NameCase{"Parenthesis", "p(q)", SqlDialect::MsSql, '"', "[p(q)]"},
                      NameCase{"Dollar", "cost$", SqlDialect::Oracle, '"', "\"cost$\""},
                      NameCase{"DoubleQuoteDoubled", "say \"hi\"", SqlDialect::PostgreSql, '"', "\"say \"\"hi\"\"\""},
                      NameCase{"SingleQuoteInside", "it's", SqlDialect::Sql92, '"', "\"it's\""},
                      NameCase{"BacktickDoubled", "a`b", SqlDialect::MySql, '"', "`a``b`"},
                      NameCase{"BracketDoubled", "a]b", SqlDialect::MsAccess, '"', "[a]]b]"},
                      NameCase{"OpeningBracketAlone", "a[b", SqlDialect::MsSql, '"', "[a[b]"},
                      NameCase{"OwnQualifierDoubled", "a'b", SqlDialect::Oracle, '\'', "'a''b'"},
                      NameCase{"EightBitBarePostgres",
                               "Gr\xf6\xdf"
                               "e",
                               SqlDialect::PostgreSql, '"',
                               "Gr\xf6\xdf"
                               "e"},
                      NameCase{"EightBitBareMySql",
                               "Gr\xf6\xdf"
                               "e",
                               SqlDialect::MySql, '"',
                               "Gr\xf6\xdf"
                               "e"},
                      NameCase{"EightBitBareSql92", "caf\xe9", SqlDialect::Sql92, '"', "caf\xe9"},
                      NameCase{"EightBitQuotedFirebird", "caf\xe9", SqlDialect::InterbaseFirebird, '"', "\"caf\xe9\""},
                      NameCase{"EightBitQuotedMsSql", "caf\xe9", SqlDialect::MsSql, '"', "[caf\xe9]"},
                      NameCase{"UnderscoreAndDigits", "_a1_b2", SqlDialect::Db2, '"', "_a1_b2"},
                      NameCase{"EmptyStaysEmpty", "", SqlDialect::MySql, '"', ""}),
    [](const auto& p) { return std::string(p.param.label); });

// ReservedIn is case-insensitive for every dialect but matches only whole entries. A prefix
// ("selec"), a suffix ("elect"), the empty string and a name holding the list's comma separator
// must all be rejected.
TEST(ReservedWords, ServerListsAreWholeLowerCaseWords) {
  for (const SqlDialect dialect :
       {D::Sql92, D::Oracle, D::MsSql, D::PostgreSql, D::MySql, D::InterbaseFirebird, D::Db2, D::MsAccess}) {
    // The dialect is streamed as an int, so a failure names the loop pass it came from.
    EXPECT_TRUE(ReservedIn("select", dialect)) << static_cast<int>(dialect);
    EXPECT_TRUE(ReservedIn("SELECT", dialect)) << static_cast<int>(dialect);
    EXPECT_FALSE(ReservedIn("selec", dialect)) << static_cast<int>(dialect);
    EXPECT_FALSE(ReservedIn("elect", dialect)) << static_cast<int>(dialect);
    EXPECT_FALSE(ReservedIn("", dialect)) << static_cast<int>(dialect);
    // The word list in the next test is comma-separated, so a name containing a comma must not
    // match across two neighbouring entries.
    EXPECT_FALSE(ReservedIn("a,b", dialect)) << static_cast<int>(dialect);
  }
}

TEST(ReservedWords, ListHas321Words) {
  // Every entry, the last included, is followed by a comma, so 321 commas means 321 words. The two
  // checks below pin the first entry ("absolute") and the last ("height").
  EXPECT_EQ(std::count(kSqlReservedWords.begin(), kSqlReservedWords.end(), ','), 321);
  EXPECT_EQ(kSqlReservedWords.substr(0, 9), "absolute,");
  EXPECT_EQ(kSqlReservedWords.substr(kSqlReservedWords.size() - 7), "height,");
}

TEST(SqlHeader, SchemaPrefixAndHeaderComment) {
  Settings settings;
  // Default settings leave the schema flag off, so no prefix is written.
  EXPECT_EQ(SchemaPrefix(settings), "");
  settings.addDBSchemaToSQLExport = true;
  // With the flag on and the default schema setting, the prefix comes out bracketed and followed
  // by a dot.
  EXPECT_EQ(SchemaPrefix(settings), "[dbo].");
  settings.dbSchemaToSQLExport = "";
  // An empty schema name gives no prefix even while the flag is on.
  EXPECT_EQ(SchemaPrefix(settings), "");
  settings.headerToExport = "made here";
  // The header is wrapped in a block comment and ends with CRLF, the line ending used throughout
  // the generated SQL.
  EXPECT_EQ(HeaderComment(settings), "/* made here */\r\n");
  settings.headerToExport = "a */ b";  // would end the comment early
  EXPECT_EQ(HeaderComment(settings), "/* a * / b */\r\n");
  settings.addHeaderToExport = false;
  // The header is on by default, because only clearing this flag removes it.
  EXPECT_EQ(HeaderComment(settings), "");
}

// ---- Column types --------------------------------------------------------------------

FieldDefinition Field(int type, int subtype = 0, int size = 0, int decimals = 0) {
  FieldDefinition def;
  // Each parameter is narrowed to the width of its FieldDefinition member: one byte for type,
  // subtype and decimals, and two bytes for size.
  def.fieldType = static_cast<std::uint8_t>(type);
  def.subType = static_cast<std::uint8_t>(subtype);
  def.size = static_cast<std::uint16_t>(size);
  def.decimals = static_cast<std::uint8_t>(decimals);
  return def;
}

// Pairs a field definition and a dialect with the exact column type text SqlColumnInfo should
// produce.
struct TypeCase {
  const char* label;
  FieldDefinition field;
  SqlDialect dialect;
  const char* expected;
};

class ColumnTypes : public ::testing::TestWithParam<TypeCase> {};

// SqlColumnType is called with the field and dialect only, so the same field can map to different
// text per server.
TEST_P(ColumnTypes, TypeText) { EXPECT_EQ(SqlColumnType(GetParam().field, GetParam().dialect), GetParam().expected); }

// The same field gives different text per dialect. For example, Float with subtype 21 becomes
// MONEY on MsSql, DECIMAL on PostgreSQL and DOUBLE on MySQL. Field(16, ...) and Field(24, ...) are
// type codes with no named constant, and they map to BLOB and BYTEA.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnTypes,
    ::testing::Values(
        TypeCase{"StringSized", Field(field_type::String, 0, 20), SqlDialect::Sql92, "CHAR(20)"},
        TypeCase{"StringWithoutLength", Field(field_type::String, 0, 0), SqlDialect::Sql92, "CHAR"},
        TypeCase{"OracleString", Field(field_type::String, 0, 5), SqlDialect::Oracle, "VARCHAR2(5)"},
        TypeCase{"ShortSql92", Field(field_type::ShortInteger), SqlDialect::Sql92, "SMALLINT"},
        TypeCase{"MoneyMsSql", Field(field_type::Float, 21), SqlDialect::MsSql, "MONEY"},
        TypeCase{"MoneyPostgres", Field(field_type::Float, 21), SqlDialect::PostgreSql, "DECIMAL"},
        TypeCase{"MoneyMySql", Field(field_type::Float, 21), SqlDialect::MySql, "DOUBLE"},
        TypeCase{"FloatMySql", Field(field_type::Float, 0, 0, 2), SqlDialect::MySql, "DOUBLE"},
        TypeCase{"FloatMsSql", Field(field_type::Float), SqlDialect::MsSql, "DECIMAL(18, 8)"},
        TypeCase{"MemoPostgres", Field(field_type::Blob, 22), SqlDialect::PostgreSql, "TEXT"},
        TypeCase{"MemoMySql", Field(field_type::Blob, 22), SqlDialect::MySql, "LONGTEXT"},
        TypeCase{"BlobMySql", Field(field_type::Blob, 23), SqlDialect::MySql, "LONGBLOB"},
        TypeCase{"GraphicAccess", Field(field_type::Blob, 26), SqlDialect::MsAccess, "IMAGE"},
        TypeCase{"FormattedMemoSql92", Field(field_type::Blob, 24), SqlDialect::Sql92, "Formated MEMO"},
        TypeCase{"AutoIncMsSql", Field(field_type::Integer, 29), SqlDialect::MsSql, "[bigint] IDENTITY(1, 1) NOT NULL"},
        TypeCase{"AutoIncPostgres", Field(field_type::Integer, 29), SqlDialect::PostgreSql, "SERIAL"},
        TypeCase{"TimeStampPostgres", Field(field_type::TimeStamp), SqlDialect::PostgreSql, "TimeStamp"},
        TypeCase{"BooleanMySql", Field(field_type::Boolean, 0, 2), SqlDialect::MySql, "TINYINT(1)"},
        TypeCase{"BytesSql92", Field(field_type::Bytes, 0, 8), SqlDialect::Sql92, "BYTES"},
        TypeCase{"LargeIntPostgres", Field(field_type::LargeInteger), SqlDialect::PostgreSql, "BIGINT"},
        TypeCase{"UnsignedLargeMySql", Field(field_type::UnsignedLargeInteger), SqlDialect::MySql, "BIGINT UNSIGNED"},
        TypeCase{"UnsignedShortPostgres", Field(field_type::UnsignedShortInteger), SqlDialect::PostgreSql, "INTEGER"},
        TypeCase{"LargeIntDb2", Field(field_type::LargeInteger), SqlDialect::Db2, "INTEGER"},
        // Codes the reader does not decode are raw bytes, which a text column would change.
        TypeCase{"UnknownTypeIsBytes", Field(16, 0, 4), SqlDialect::MySql, "BLOB"},
        TypeCase{"UnknownTypeIsByteaInPostgres", Field(24, 0, 4), SqlDialect::PostgreSql, "BYTEA"},
        // A full string has no zero byte and reads one character longer.
        TypeCase{"PostgresStringHoldsFullField", Field(field_type::String, 0, 4), SqlDialect::PostgreSql, "VARCHAR(5)"},
        TypeCase{"MySqlStringHoldsFullField", Field(field_type::String, 0, 4), SqlDialect::MySql, "VARCHAR(5)"},
        TypeCase{"PostgresStringWithoutLength", Field(field_type::String, 0, 0), SqlDialect::PostgreSql, "VARCHAR"},
        TypeCase{"MySqlStringWithoutLength", Field(field_type::String, 0, 0), SqlDialect::MySql, "VARCHAR(255)"},
        TypeCase{"AccessStringWithoutLength", Field(field_type::String, 0, 0), SqlDialect::MsAccess, "VARCHAR"},
        // Double fields are read as their raw bytes.
        TypeCase{"DoublePostgres", Field(field_type::Double, 0, 8), SqlDialect::PostgreSql, "BYTEA"},
        TypeCase{"DoubleMySql", Field(field_type::Double, 0, 8), SqlDialect::MySql, "BLOB"},
        TypeCase{"DoubleSql92", Field(field_type::Double, 0, 8), SqlDialect::Sql92, "BYTES"}),
    [](const auto& p) { return std::string(p.param.label); });

// ---- Value literals ------------------------------------------------------------------

struct LiteralCase {
  // Holds a dialect, the value class and type code that form the SqlColumnInfo, the value's
  // display text, and the literal expected in the script.
  const char* label;
  SqlDialect dialect;
  SqlValueClass valueClass;
  int typeCode;
  const char* text;
  const char* expected;
  // Zero means the text ends at its first NUL. A nonzero size takes exactly that many bytes, so an
  // embedded NUL reaches ValueLiteral.
  std::size_t textSize = 0;  // for texts with NUL bytes
};

class ValueLiterals : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(ValueLiterals, InTheDialect) {
  const LiteralCase& c = GetParam();
  // A default Locale, which is why the date cases are written month-first with AM/PM times.
  const Locale locale;
  // The style keeps a pointer to the locale, so the locale must outlive it. Here both are locals
  // of the same test.
  const SqlLiteralStyle style{c.dialect, '"', &locale};
  // Example: "a\0b" with textSize 3 gives a three-byte view, while the plain constructor would
  // stop at "a".
  const std::string_view text = c.textSize ? std::string_view(c.text, c.textSize) : std::string_view(c.text);
  EXPECT_EQ(ValueLiteral(text, SqlColumnInfo{c.valueClass, c.typeCode}, style), c.expected);
}

// These cases show that the dialect, not the value, picks the quoting. MySQL and MsAccess wrap
// strings in the '"' qualifier and double it inside, while the others use the single quote.
// Unreadable dates diverge by server: Oracle writes day zero (1899/12/30) and PostgreSQL writes
// NULL. For PostgreSQL bytea, the backslash, the single quote and the non-printable bytes become a
// doubled backslash plus three octal digits, while "A" and the double quote stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValueLiterals,
    ::testing::Values(
        // An empty value is no Null: an empty string, or empty bytes.
        LiteralCase{"EmptyText", D::PostgreSql, V::Text, field_type::String, "", "''"},
        LiteralCase{"EmptyMemo", D::MySql, V::Memo, field_type::Blob, "", "\"\""},
        LiteralCase{"EmptyBytesPostgres", D::PostgreSql, V::Binary, field_type::Blob, "", "E''::bytea"},
        LiteralCase{"EmptyBytesMySql", D::MySql, V::Binary, field_type::Bytes, "", "X''"},
        LiteralCase{"EmptyBytesSql92", D::Sql92, V::Binary, field_type::Blob, "", "X''"},
        // Strings: the single quote where a double-quoted token is a name.
        LiteralCase{"Sql92String", D::Sql92, V::Text, field_type::String, "it's \"x\"", "'it''s \"x\"'"},
        LiteralCase{"OracleString", D::Oracle, V::Text, field_type::String, "a'b", "'a''b'"},
        LiteralCase{"PostgresBackslashStays", D::PostgreSql, V::Text, field_type::String, "C:\\x", "'C:\\x'"},
        LiteralCase{"MsSqlString", D::MsSql, V::Text, field_type::String, "a\"b", "'a\"b'"},
        LiteralCase{"MySqlQualifierQuote", D::MySql, V::Text, field_type::String, "a\"b'c", "\"a\"\"b'c\""},
        LiteralCase{"MySqlEscapes", D::MySql, V::Text, field_type::String, "a\\b\r\n\tc", "\"a\\\\b\\r\\n\\tc\""},
        LiteralCase{"MySqlNul", D::MySql, V::Memo, field_type::Blob, "a\0b", "\"a\\0b\"", 3},
        LiteralCase{"AccessQualifierQuote", D::MsAccess, V::Text, field_type::String, "x", "\"x\""},
        LiteralCase{"NulDroppedElsewhere", D::PostgreSql, V::Memo, field_type::Blob, "a\0b", "'ab'", 3},
        LiteralCase{"EightBitKept", D::Sql92, V::Text, field_type::String, "caf\xe9", "'caf\xe9'"},
        // Numbers.
        LiteralCase{"IntegerBare", D::PostgreSql, V::Numeric, field_type::Integer, "-42", "-42"},
        LiteralCase{"FractionBare", D::Sql92, V::Numeric, field_type::Float, "-1.5", "-1.5"},
        LiteralCase{"AllDigitsBare", D::Sql92, V::Numeric, field_type::Float, "0.30000000000000004",
                    "0.30000000000000004"},
        LiteralCase{"BcdBare", D::PostgreSql, V::Numeric, field_type::BCD, "-912345678901234.56",
                    "-912345678901234.56"},
        LiteralCase{"ExponentBare", D::MySql, V::Numeric, field_type::Float, "1E20", "1E20"},
        LiteralCase{"ErrorTextQuoted", D::Oracle, V::Numeric, field_type::Float, "#error#", "'#error#'"},
        LiteralCase{"LargestDoubleBare", D::MySql, V::Numeric, field_type::Float, "1.7976931348623157E308",
                    "1.7976931348623157E308"},
        // Booleans.
        LiteralCase{"OracleTrue", D::Oracle, V::Boolean, field_type::Boolean, "True", "'T'"},
        LiteralCase{"MsSqlFalse", D::MsSql, V::Boolean, field_type::Boolean, "False", "'F'"},
        LiteralCase{"MySqlTrue", D::MySql, V::Boolean, field_type::Boolean, "True", "\"1\""},
        LiteralCase{"FirebirdFalse", D::InterbaseFirebird, V::Boolean, field_type::Boolean, "False", "'0'"},
        LiteralCase{"Db2True", D::Db2, V::Boolean, field_type::Boolean, "True", "'1'"},
        LiteralCase{"PostgresKeepsText", D::PostgreSql, V::Boolean, field_type::Boolean, "True", "'True'"},
        // Dates (US locale texts).
        LiteralCase{"OracleDate", D::Oracle, V::Date, field_type::Date, "12/31/1999",
                    "TO_DATE('1999/12/31', 'YYYY/MM/DD')"},
        LiteralCase{"OracleStamp", D::Oracle, V::Date, field_type::TimeStamp, "12/31/1999 11:59:58 PM",
                    "TO_DATE('1999/12/31 23:59:58', 'YYYY/MM/DD HH24:MI:SS')"},
        LiteralCase{"OracleUnreadableIsZeroDate", D::Oracle, V::Date, field_type::Date, "soon",
                    "TO_DATE('1899/12/30', 'YYYY/MM/DD')"},
        LiteralCase{"PostgresStamp", D::PostgreSql, V::Date, field_type::TimeStamp, "01/02/2003 04:05:06 AM",
                    "'2003-01-02 04:05:06.000'"},
        LiteralCase{"PostgresTime", D::PostgreSql, V::Date, field_type::Time, "12:30:00 PM", "'12:30:00.000'"},
        LiteralCase{"PostgresMidnightTime", D::PostgreSql, V::Date, field_type::Time, "12/30/1899", "'00:00:00.000'"},
        LiteralCase{"PostgresUnreadableIsNull", D::PostgreSql, V::Date, field_type::Date, "13/45/2000", "NULL"},
        LiteralCase{"MySqlDate", D::MySql, V::Date, field_type::Date, "02/29/2000", "\"2000-02-29\""},
        LiteralCase{"MySqlStamp", D::MySql, V::Date, field_type::TimeStamp, "02/29/2000 12:00:01 AM",
                    "\"2000-02-29 00:00:01\""},
        LiteralCase{"MySqlDayZeroIsADate", D::MySql, V::Date, field_type::Date, "12/30/1899", "\"1899-12-30\""},
        LiteralCase{"MsSqlStamp", D::MsSql, V::Date, field_type::TimeStamp, "02/29/2000 01:02:03 PM",
                    "{ts '2000-02-29 13:02:03'}"},
        LiteralCase{"MsSqlDate", D::MsSql, V::Date, field_type::Date, "02/29/2000", "'2000-02-29'"},
        LiteralCase{"MsSqlTimeOfDay", D::MsSql, V::Date, field_type::Time, "01:02:03 PM", "{t '13:02:03'}"},
        LiteralCase{"Sql92Iso", D::Sql92, V::Date, field_type::TimeStamp, "07/04/1776 09:00:00 AM",
                    "'1776-07-04 09:00:00'"},
        LiteralCase{"Db2KeepsText", D::Db2, V::Date, field_type::Date, "07/04/1776", "'07/04/1776'"},
        LiteralCase{"BeforeDayZero", D::PostgreSql, V::Date, field_type::TimeStamp, "12/29/1899 06:00:00 AM",
                    "'1899-12-29 06:00:00.000'"},
        // PostgreSQL has no year 0: it is 1 BC.
        LiteralCase{"PostgresYearZeroIsOneBc", D::PostgreSql, V::Date, field_type::Date, "12/30/0000",
                    "'0001-12-30 BC'"},
        LiteralCase{"PostgresYearZeroStamp", D::PostgreSql, V::Date, field_type::TimeStamp, "12/31/0000 06:00:00 AM",
                    "'0001-12-31 06:00:00.000 BC'"},
        LiteralCase{"PostgresYearOneStays", D::PostgreSql, V::Date, field_type::Date, "01/01/0001", "'0001-01-01'"},
        LiteralCase{"MySqlYearZeroStays", D::MySql, V::Date, field_type::Date, "12/30/0000", "\"0000-12-30\""},
        LiteralCase{"MySqlYearBeforeZeroIsNull", D::MySql, V::Date, field_type::Date, "04/15/-0089",
                    "NULL /* -0089-04-15 */"},
        LiteralCase{"MySqlYearAfter9999IsNull", D::MySql, V::Date, field_type::TimeStamp, "01/02/12000 03:04:05 AM",
                    "NULL /* 12000-01-02 03:04:05 */"},
        // Binary data.
        LiteralCase{"PostgresBytea", D::PostgreSql, V::Binary, field_type::Blob, "A\\'\"\x01\xff",
                    "E'A\\\\134\\\\047\"\\\\001\\\\377'::bytea"},
        LiteralCase{"MySqlHex", D::MySql, V::Binary, field_type::Blob, "\0\x5c\x27\xff", "0x005C27FF", 4},
        LiteralCase{"MsSqlHex", D::MsSql, V::Binary, field_type::Blob, "\x22\x80", "0x2280"},
        LiteralCase{"Sql92Hex", D::Sql92, V::Binary, field_type::Bytes, "\x01\x02", "X'0102'"},
        LiteralCase{"FirebirdHex", D::InterbaseFirebird, V::Binary, field_type::Blob, "\xab", "X'AB'"},
        LiteralCase{"OracleHex", D::Oracle, V::Binary, field_type::Blob, "\xab", "HEXTORAW('AB')"},
        LiteralCase{"AccessKeepsText", D::MsAccess, V::Binary, field_type::Blob, "ab", "\"ab\""},
        LiteralCase{"PostgresMemoIsText", D::PostgreSql, V::Memo, field_type::Blob, "a\r\nb", "'a\r\nb'"}),
    [](const auto& p) { return std::string(p.param.label); });

// Numeric display text follows the locale's decimal comma, but SQL needs a point, so every dialect
// checked must convert it.
TEST(ValueLiteralsInCommaLocale, DecimalCommaBecomesPointInEveryDialect) {
  const Locale german = German();
  // A Float column in the Numeric class, the path that writes numbers without quotes.
  const SqlColumnInfo number{SqlValueClass::Numeric, field_type::Float};
  for (const SqlDialect dialect : {D::Sql92, D::PostgreSql, D::MySql, D::Oracle}) {
    const SqlLiteralStyle style{dialect, '"', &german};
    // The comma is swapped for a point and the sign is kept: "-1,25" becomes -1.25.
    EXPECT_EQ(ValueLiteral("-1,25", number, style), "-1.25");
    // A value without a separator passes through unchanged.
    EXPECT_EQ(ValueLiteral("7", number, style), "7");
  }
  const SqlLiteralStyle pg{D::PostgreSql, '"', &german};
  // The timestamp is read with the locale's day-first pattern and written in PostgreSQL's ISO form
  // with milliseconds, so 31.12.1999 becomes 1999-12-31.
  EXPECT_EQ(ValueLiteral("31.12.1999 23:59:58", SqlColumnInfo{SqlValueClass::Date, field_type::TimeStamp}, pg),
            "'1999-12-31 23:59:58.000'");
}

// SqlColumnInfoOf classifies a Double field as Binary, which matches the BYTEA/BLOB/BYTES column
// types above. Its value literal is then hex, not a number.
TEST(SqlColumnInfoOfField, DoubleFieldsAreBinary) {
  const FieldDefinition field = Field(field_type::Double, 0, 8);
  EXPECT_EQ(SqlColumnInfoOf(&field).valueClass, SqlValueClass::Binary);
  const Locale locale;
  const SqlLiteralStyle style{D::MySql, '"', &locale};
  // The three raw bytes, a NUL among them, give six uppercase hex digits after MySQL's 0x prefix.
  EXPECT_EQ(ValueLiteral(std::string("\0\n@", 3), SqlColumnInfoOf(&field), style), "0x000A40");
}

// With no qualifier (0), even MySQL falls back to the single quote and doubles it inside. With
// '"', as in the MySqlQualifierQuote case, the same text would use double quotes.
TEST(ValueLiteralsWithoutQualifier, StringsUseTheSingleQuote) {
  const Locale locale;
  const SqlLiteralStyle style{D::MySql, 0, &locale};
  EXPECT_EQ(ValueLiteral("a'b", SqlColumnInfo{}, style), "'a''b'");
}

// ---- Statements over a table -----------------------------------------------------------

class SqlTable : public ::testing::Test {
 protected:
  // people: FirstName string(20), Years short; rows Anna 30, Bert (no age), Cleo 7.
  void Write(const std::vector<std::vector<fx::FixtureValue>>& rows, const std::string& name = "people") {
    // The table has two fields, a 20-byte string and a short. The CREATE TABLE expectations below
    // depend on exactly these.
    fx::TableSpec spec;
    spec.fields = {fx::MakeField("FirstName", fx::type::kString, fx::subtype::kNone, 20),
                   fx::MakeField("Years", fx::type::kShort)};
    {
      // The inner block ends the writer's lifetime right after Finish, before Load opens the same
      // file.
      fx::TableWriter writer(dir_ / (name + ".dat"), spec);
      for (const auto& row : rows) writer.AppendRecord(row);
      writer.Finish();
    }
    // The table name in the generated SQL comes from this file's stem, so the name parameter
    // decides "people" or "order".
    const auto error = document_.Load((dir_ / (name + ".dat")).string(), LoadOptions{});
    // In a void helper, ASSERT only returns from Write, not from the calling test. The error is
    // dereferenced only when the assertion fails, that is, when one is present.
    ASSERT_FALSE(error.has_value()) << *error;
  }
  // Bert's null age is the row that exercises NULL in the INSERT output.
  void WriteThree() {
    Write({{fx::TextValue("Anna"), std::int64_t{30}},
           {fx::TextValue("Bert"), fx::NullValue()},
           {fx::TextValue("Cleo"), std::int64_t{7}}});
  }
  // First and last default to -1, which every test except the range test uses to export all rows.
  std::string Export(bool multirow, std::int32_t first = -1, std::int32_t last = -1) {
    ExportJob job;
    job.fileName = (dir_ / "out.sql").string();
    job.firstRow = first;
    job.lastRow = last;
    // The export goes to a file, and the whole file is read back, so headers, encoding lines and
    // byte-level code-page output are all checked.
    ExportToSQL(host_, job, multirow);
    return ReadWholeFile(job.fileName);
  }

  ScratchDir dir_;
  Locale locale_;
  Settings settings_ = [] {
    Settings s;
    s.headerToExport = "H";
    return s;
  }();
  // Members are initialised in declaration order. locale_ and settings_ must stay above document_
  // and host_, which take references to them.
  TableDocument document_{locale_};
  ExportHost host_{document_, settings_, locale_};
};

TEST_F(SqlTable, CreateTableOfTwoFields) {
  WriteThree();
  // The empty column selection keeps both fields. Each column sits on its own CRLF line, indented
  // three spaces, and the statement ends with ");".
  EXPECT_EQ(BuildCreateTable(host_, ""), "CREATE TABLE people (\r\n   FirstName CHAR(20),\r\n   Years SMALLINT);");
  // The selection "2;" keeps only the second field, so it counts from 1 and ends with a semicolon.
  EXPECT_EQ(BuildCreateTable(host_, "2;"), "CREATE TABLE people (\r\n   Years SMALLINT);");
  settings_.sqlFormat = SqlDialect::PostgreSql;
  settings_.addDBSchemaToSQLExport = true;
  // With PostgreSQL and schema "s", the table name is prefixed "s." without brackets, and IF NOT
  // EXISTS is added.
  settings_.dbSchemaToSQLExport = "s";
  // A string filling its 20 bytes reads as 21 characters, which PostgreSQL would refuse.
  EXPECT_EQ(BuildCreateTable(host_, "1;"), "CREATE TABLE IF NOT EXISTS s.people (\r\n   FirstName VARCHAR(21));");
}

// In single-row mode, every record repeats the full INSERT head with its column list, and a null
// field is written as NULL.
TEST_F(SqlTable, SingleRowStatementsWithNull) {
  WriteThree();
  const std::string head = "INSERT INTO people\r\n  (FirstName, Years)\r\nVALUES\r\n";
  EXPECT_EQ(Export(false),
            "/* H */\r\n\r\nCREATE TABLE people (\r\n   FirstName CHAR(20),\r\n   Years SMALLINT);\r\n\r\n" + head +
                "  ('Anna', 30);\r\n" + head + "  ('Bert', NULL);\r\n" + head + "  ('Cleo', 7);\r\n");
}

TEST_F(SqlTable, MultirowHasOneHeadAndEndsWithSemicolon) {
  WriteThree();
  // With both the CREATE TABLE and the header turned off, the script begins with only the blank
  // line that precedes the INSERT.
  settings_.createTableSQL = false;
  settings_.addHeaderToExport = false;
  // Multirow mode writes one head, separates rows with a comma and CRLF, and ends only the final
  // row with a semicolon.
  EXPECT_EQ(Export(true),
            "\r\nINSERT INTO people\r\n  (FirstName, Years)\r\nVALUES\r\n  ('Anna', 30),\r\n  ('Bert', NULL),\r\n"
            "  ('Cleo', 7);\r\n");
}

TEST_F(SqlTable, RangeBeforeItsStartWritesOnlyTheHeader) {
  WriteThree();
  settings_.createTableSQL = false;
  // First row 3 and last row 2 select nothing, so not even an INSERT head is written. The header
  // and its blank line remain.
  EXPECT_EQ(Export(false, 3, 2), "/* H */\r\n\r\n");
  settings_.createTableSQL = true;
  // The CREATE TABLE is still written for the empty range, since it does not depend on rows.
  EXPECT_EQ(Export(true, 3, 2),
            "/* H */\r\n\r\nCREATE TABLE people (\r\n   FirstName CHAR(20),\r\n   Years SMALLINT);\r\n\r\n");
}

// An empty table in multirow mode must not leave an INSERT head with no values.
TEST_F(SqlTable, TableWithoutRecordsHasNoInsert) {
  Write({});
  settings_.createTableSQL = false;
  EXPECT_EQ(Export(true), "/* H */\r\n\r\n");
}

TEST_F(SqlTable, FilteredLastRowStillEndsTheStatement) {
  WriteThree();
  // Rows count from 1, so this test drops Cleo, the last row. The lambda ignores the filter text
  // and decides on the row number alone.
  host_.SetRowTest([](std::int32_t row, const std::string&) { return row != 3; });
  SqlTextSink sink;
  // The job selects only column 1 and carries filter text, and the range 0 to -1 covers the table.
  // Bert, whose Years is null, is kept because the row test decides, not the text.
  WriteInserts(host_, sink, ExportJob{"", "1;", "Years > 0", 0, -1}, true);
  // The semicolon still closes the statement after Bert although the table's last row was skipped,
  // so the terminator cannot depend on writing that row.
  EXPECT_EQ(sink.Text(), "INSERT INTO people\r\n  (FirstName)\r\nVALUES\r\n  ('Anna'),\r\n  ('Bert');\r\n");
}

TEST_F(SqlTable, CancelStopsAfterTheCurrentRow) {
  WriteThree();
  std::vector<std::int64_t> seen;
  // The handler gets a 1-based position and the total row count. Calling Cancel from inside it
  // stops the loop before the next row.
  host_.SetProgressHandler([&](std::int64_t position, std::int64_t total) {
    seen.push_back(position);
    EXPECT_EQ(total, 3);
    if (position == 2) host_.Cancel();
  });
  SqlTextSink sink;
  WriteInserts(host_, sink, ExportJob{}, true);
  // No call for row 3 shows that the cancel took effect before that row was read.
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2}));
  // Row 2 is still written, and the statement is closed with a semicolon, so a cancelled export
  // leaves valid SQL.
  EXPECT_EQ(sink.Text(),
            "INSERT INTO people\r\n  (FirstName, Years)\r\nVALUES\r\n  ('Anna', 30),\r\n  ('Bert', NULL);\r\n");
}

// Null and an empty value are different values: NULL, and '' or empty bytes.
TEST_F(SqlTable, NullAndEmptyStayApart) {
  // The dialect is set before Write because only WriteInserts reads it, and PostgreSQL writes
  // strings with single quotes.
  settings_.sqlFormat = SqlDialect::PostgreSql;
  Write({{fx::TextValue(""), std::int64_t{1}}, {fx::NullValue(), fx::NullValue()}});
  SqlTextSink sink;
  WriteInserts(host_, sink, ExportJob{}, true);
  // The empty string becomes '' while the all-null row becomes NULL in both columns.
  EXPECT_EQ(sink.Text(), "INSERT INTO people\r\n  (FirstName, Years)\r\nVALUES\r\n  ('', 1),\r\n  (NULL, NULL);\r\n");
}

// PostgreSQL and My SQL scripts say their encoding first, so a client of another default
// reads them as written.
TEST_F(SqlTable, ScriptsStateTheirEncoding) {
  Write({{fx::TextValue("x"), std::int64_t{1}}});
  settings_.addHeaderToExport = false;
  settings_.createTableSQL = false;
  // Pairs a dialect and code page with the expected first line of the script, which is empty where
  // no encoding statement is written.
  struct Case {
    SqlDialect dialect;
    ExportCodePage codePage;
    const char* firstLine;
  };
  // PostgreSQL names UTF8 or WIN1252 and MySQL names utf8mb4 or latin1. Sql92 writes nothing, so
  // its script opens with the blank line.
  for (const Case& c : {Case{SqlDialect::PostgreSql, ExportCodePage::Utf8, "SET client_encoding = 'UTF8';"},
                        Case{SqlDialect::PostgreSql, ExportCodePage::Utf8Bom, "SET client_encoding = 'UTF8';"},
                        Case{SqlDialect::PostgreSql, ExportCodePage::Ansi, "SET client_encoding = 'WIN1252';"},
                        Case{SqlDialect::MySql, ExportCodePage::Utf8, "SET NAMES utf8mb4;"},
                        Case{SqlDialect::MySql, ExportCodePage::Ansi, "SET NAMES latin1;"},
                        Case{SqlDialect::Sql92, ExportCodePage::Utf8, ""}}) {
    settings_.sqlFormat = c.dialect;
    settings_.exportCodePage = c.codePage;
    const std::string script = Export(false);
    // Everything up to the first CRLF is compared. A byte-order mark would be included in that
    // text and make the Utf8Bom case fail.
    EXPECT_EQ(script.substr(0, script.find("\r\n")), c.firstLine) << static_cast<int>(c.dialect);
  }
}

TEST_F(SqlTable, ReservedTableNameIsQuoted) {
  // The table name "order" comes from the file name, and it is reserved, so MySQL must backtick it
  // in the INSERT.
  Write({{fx::TextValue("x"), std::int64_t{1}}}, "order");
  settings_.sqlFormat = SqlDialect::MySql;
  SqlTextSink sink;
  WriteInserts(host_, sink, ExportJob{}, false);
  // The MySQL string value uses the double-quote qualifier while the table name uses backticks.
  EXPECT_EQ(sink.Text(), "INSERT INTO `order`\r\n  (FirstName, Years)\r\nVALUES\r\n  (\"x\", 1);\r\n");
}

TEST_F(SqlTable, Utf16FileIsUtf16Throughout) {
  // The text holds one 8-bit byte, so the code-page conversions below have a non-ASCII character
  // to change.
  Write({{fx::TextValue("caf\xe9"), std::int64_t{1}}});
  settings_.exportCodePage = ExportCodePage::Ansi;
  const std::string ansi = Export(false);
  settings_.exportCodePage = ExportCodePage::Utf16LE;
  const std::string utf16 = Export(false);
  // No byte-order mark: SQL clients read one as the start of a statement.
  ASSERT_EQ(utf16.size(), ansi.size() * 2);
  for (std::size_t i = 0; i < ansi.size(); ++i) {
    // Low byte first, with the high byte zero, for every character including the 8-bit one.
    EXPECT_EQ(utf16[2 * i], ansi[i]) << i;
    EXPECT_EQ(utf16[1 + 2 * i], '\0') << i;
  }
  for (const ExportCodePage utf8Page : {ExportCodePage::Utf8, ExportCodePage::Utf8Bom}) {
    settings_.exportCodePage = utf8Page;
    const std::string utf8 = Export(false);
    EXPECT_EQ(utf8.substr(0, 3), "/* ");
    // In UTF-8, the single 8-bit byte of the ANSI text appears as a two-byte sequence inside the
    // quoted value.
    EXPECT_NE(utf8.find("'caf\xc3\xa9'"), std::string::npos);
  }
}

}  // namespace
}  // namespace tessaly
