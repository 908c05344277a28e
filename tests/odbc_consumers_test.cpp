// The ODBC data-source writer against real databases: SQLite through the SQLite ODBC
// driver (read back with Python's sqlite3), PostgreSQL and MariaDB through their drivers
// (read back with psql and mariadb). Every value of every exported row is compared with
// the table's: texts and bytes as hex, numbers, Booleans, dates and times, Nulls.
//
// The servers come from scripts/start-test-databases.sh; without them those tests skip,
// unless TESSALY_REQUIRE_DATABASES is set.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "export/cell_number.h"
#include "export/export_dispatch.h"
#include "export/export_rows.h"
#include "export/odbc_writer.h"
#include "export/sql_create_table.h"
#include "export/sql_literals.h"
#include "export/sql_names.h"
#include "model/code_page.h"
#include "tests/consumer_support.h"
#include "tests/writer_sample_table.h"

namespace tessaly {
namespace {

using testing::CommandResult;
using testing::RunCommand;
using testing::ShellQuoted;

// Every Readback expression puts this marker in place of a Null, and Expected returns it for one,
// so a Null and an empty text stay apart.
constexpr const char* kNull = "~NULL~";

// An unset variable gives an empty text, which callers read as not configured.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

using testing::Split;

// ---- The databases ---------------------------------------------------------------------

class Target {
 public:
  virtual ~Target() = default;
  // Chooses how names are quoted and how expected dates look; Sql92 marks the SQLite target, which
  // SkipUnavailable only ever skips.
  virtual SqlDialect Dialect() const = 0;
  // Empty when the target can be used, otherwise the reason, which is shown as the skip message.
  virtual std::string Unavailable() const = 0;
  virtual std::string ConnectionString() const = 0;
  // Runs SQL (UTF-8); one line per row, the values joined by "|".
  virtual CommandResult Query(const std::string& sql) const = 0;
  // The expression that reads a column of the value class back as Expected() writes it.
  virtual std::string Readback(const std::string& column, const SqlColumnInfo& info) const = 0;
};

// Python's sqlite3 over the database file.
class SqliteTarget : public Target {
 public:
  // The database file path, which is also the stem of the scratch script and SQL files that Query
  // writes next to it.
  explicit SqliteTarget(std::string file) : file_(std::move(file)) {}
  SqlDialect Dialect() const override { return SqlDialect::Sql92; }
  std::string Unavailable() const override {
    return RunCommand("odbcinst -q -d -n SQLite3").exitCode == 0 ? "" : "the SQLite ODBC driver is not installed";
  }
  std::string ConnectionString() const override { return file_; }
  // The SQL goes through a file rather than the command line, and the Python script prints each
  // row's values with str(), joined by '|'.
  CommandResult Query(const std::string& sql) const override {
    const std::string script = file_ + ".query.py";
    std::ofstream(script) << "import sqlite3, sys\nc = sqlite3.connect(sys.argv[1])\n"
                          << "for r in c.execute(open(sys.argv[2], encoding='utf-8').read()):\n"
                          << "    print('|'.join(str(v) for v in r))\n";
    std::ofstream(file_ + ".sql") << sql;
    return RunCommand("/usr/bin/python3 " + script + " " + ShellQuoted(file_) + " " + ShellQuoted(file_ + ".sql"));
  }
  // Texts and bytes come back through SQLite's hex() in upper-case digits, and other values come
  // back as stored; the CASE turns a Null into the marker rather than Python's None.
  std::string Readback(const std::string& c, const SqlColumnInfo& info) const override {
    const bool hex = info.valueClass == SqlValueClass::Text || info.valueClass == SqlValueClass::Memo ||
                     info.valueClass == SqlValueClass::Binary;
    return "CASE WHEN " + c + " IS NULL THEN '~NULL~' ELSE " + (hex ? "hex(" + c + ")" : c) + " END";
  }

 private:
  std::string file_;
};

class PostgresTarget : public Target {
 public:
  SqlDialect Dialect() const override { return SqlDialect::PostgreSql; }
  // Reports the first missing piece: the URI, then the driver, then a trial query.
  std::string Unavailable() const override {
    if (Env("TESSALY_PG_URI").empty()) return "TESSALY_PG_URI is not set (scripts/start-test-databases.sh)";
    if (RunCommand("odbcinst -q -d -n 'PostgreSQL Unicode'").exitCode != 0) return "odbc-postgresql is not installed";
    const CommandResult ping = Query("SELECT 1");
    return ping.exitCode == 0 ? "" : "PostgreSQL is not reachable: " + ping.output;
  }
  std::string ConnectionString() const override {
    // postgresql://user@host:port/database
    const std::string uri = Env("TESSALY_PG_URI");
    const std::size_t at = uri.find('@'), colon = uri.rfind(':'), slash = uri.rfind('/');
    return "Driver={PostgreSQL Unicode};Server=" + uri.substr(at + 1, colon - at - 1) +
           ";Port=" + uri.substr(colon + 1, slash - colon - 1) + ";Database=" + uri.substr(slash + 1) +
           ";UID=" + uri.substr(uri.find("//") + 2, at - uri.find("//") - 2);
  }
  // psql runs without a startup file (-X), quietly, unaligned and without headers or footers (-A
  // -t), joining values with '|'; ON_ERROR_STOP gives a failed statement a non-zero exit code.
  CommandResult Query(const std::string& sql) const override {
    // Notices (a name cut to 63 bytes) would come between the rows.
    return RunCommand("PGOPTIONS='-c client_min_messages=warning' psql -X -q -A -t -F '|' -v ON_ERROR_STOP=1 -d " +
                      ShellQuoted(Env("TESSALY_PG_URI")) + " -c " + ShellQuoted(sql));
  }
  // Every class is cast to text by default; texts are hexed from their UTF-8 bytes, Booleans
  // become 1 or 0, and dates carry milliseconds and an AD or BC era, as Expected writes them.
  std::string Readback(const std::string& c, const SqlColumnInfo& info) const override {
    std::string e = c + "::text";
    switch (info.valueClass) {
      case SqlValueClass::Text:
      case SqlValueClass::Memo: e = "upper(encode(convert_to(" + c + ", 'UTF8'), 'hex'))"; break;
      case SqlValueClass::Binary: e = "upper(encode(" + c + ", 'hex'))"; break;
      case SqlValueClass::Boolean: e = "CASE WHEN " + c + " THEN '1' WHEN NOT " + c + " THEN '0' END"; break;
      case SqlValueClass::Date:
        e = info.typeCode == field_type::Date   ? "to_char(" + c + ", 'YYYY-MM-DD BC')"
            : info.typeCode == field_type::Time ? "to_char(" + c + ", 'HH24:MI:SS.MS')"
                                                : "to_char(" + c + ", 'YYYY-MM-DD HH24:MI:SS.MS BC')";
        break;
      case SqlValueClass::Numeric: break;
    }
    return "coalesce(" + e + ", '~NULL~')";
  }
};

class MariaDbTarget : public Target {
 public:
  SqlDialect Dialect() const override { return SqlDialect::MySql; }
  std::string Unavailable() const override {
    if (Env("TESSALY_MYSQL_HOST").empty()) return "TESSALY_MYSQL_HOST is not set (scripts/start-test-databases.sh)";
    if (RunCommand("odbcinst -q -d -n 'MariaDB Unicode'").exitCode != 0) return "odbc-mariadb is not installed";
    const CommandResult ping = Query("SELECT 1");
    return ping.exitCode == 0 ? "" : "MariaDB is not reachable: " + ping.output;
  }
  // ConnectionWith is separate so the login test can pass a wrong password.
  std::string ConnectionString() const override { return ConnectionWith(Env("TESSALY_MYSQL_PASSWORD")); }
  std::string ConnectionWith(const std::string& password) const {
    return "Driver={MariaDB Unicode};Server=" + Env("TESSALY_MYSQL_HOST") + ";Port=" + Env("TESSALY_MYSQL_PORT") +
           ";Database=" + Env("TESSALY_MYSQL_DATABASE") + ";UID=" + Env("TESSALY_MYSQL_USER") + ";PWD=" + password;
  }
  // -N and -B print rows without headers and with tab-separated values; the CONCAT_WS that
  // CompareTable wraps the columns in makes each row a single '|'-joined value.
  CommandResult Query(const std::string& sql) const override {
    return RunCommand("mariadb --no-defaults -h " + Env("TESSALY_MYSQL_HOST") + " -P " + Env("TESSALY_MYSQL_PORT") +
                      " -u " + Env("TESSALY_MYSQL_USER") + " -p" + Env("TESSALY_MYSQL_PASSWORD") + " " +
                      Env("TESSALY_MYSQL_DATABASE") + " --default-character-set=utf8mb4 -N -B -e " + ShellQuoted(sql));
  }
  // TIME_FORMAT and DATE_FORMAT print microseconds with %f, and LEFT keeps three decimals: 12
  // characters for HH:MM:SS.mmm and 23 for YYYY-MM-DD HH:MM:SS.mmm.
  std::string Readback(const std::string& c, const SqlColumnInfo& info) const override {
    std::string e = "CAST(" + c + " AS CHAR)";
    switch (info.valueClass) {
      case SqlValueClass::Text:
      case SqlValueClass::Memo: e = "HEX(CONVERT(" + c + " USING utf8mb4))"; break;
      case SqlValueClass::Binary: e = "HEX(" + c + ")"; break;
      case SqlValueClass::Boolean: e = "IF(" + c + " IS NULL, NULL, IF(" + c + ", '1', '0'))"; break;
      case SqlValueClass::Date:
        e = info.typeCode == field_type::Date   ? "DATE_FORMAT(" + c + ", '%Y-%m-%d')"
            : info.typeCode == field_type::Time ? "LEFT(TIME_FORMAT(" + c + ", '%H:%i:%s.%f'), 12)"
                                                : "LEFT(DATE_FORMAT(" + c + ", '%Y-%m-%d %H:%i:%s.%f'), 23)";
        break;
      case SqlValueClass::Numeric: break;
    }
    // IFNULL also keeps every column in the CONCAT_WS list, which would otherwise skip a Null and
    // shift the later values.
    return "IFNULL(" + e + ", '~NULL~')";
  }
};

// True when the test should skip; only server targets also fail when TESSALY_REQUIRE_DATABASES is
// set, never the SQLite one.
bool SkipUnavailable(const Target& target) {
  const std::string why = target.Unavailable();
  if (why.empty()) return false;
  if (!Env("TESSALY_REQUIRE_DATABASES").empty() && target.Dialect() != SqlDialect::Sql92) ADD_FAILURE() << why;
  return true;
}

// ---- Expected values -------------------------------------------------------------------

// The value a column should read back as, for the table's cell text.
std::string Expected(const ExportHost& host, std::int32_t column, std::int32_t row, const SqlColumnInfo& info,
                     SqlDialect dialect) {
  // A Null cell expects the marker in every class.
  if (host.IsNullCell(column, row)) return kNull;
  std::string text = host.ExportText(host.DataGrid(), column, row);
  switch (info.valueClass) {
    case SqlValueClass::Binary: return testing::UpperHex(text);
    case SqlValueClass::Text:
    // NUL characters are dropped before the text is converted from its ANSI code page to UTF-8 and
    // hexed.
    case SqlValueClass::Memo: std::erase(text, '\0'); return testing::UpperHex(AnsiToUtf8(text));
    // An empty cell reads as Null; otherwise the number is written with a point as decimal sign
    // and compared through SameNumber.
    case SqlValueClass::Numeric: return text.empty() ? kNull : NumberTextWithPoint(text, host.RegionalSettings());
    // A non-empty text other than True expects 0.
    case SqlValueClass::Boolean: return text.empty() ? kNull : text == "True" ? "1" : "0";
    case SqlValueClass::Date: {
      const auto read = ReadDateTimeText(text, host.RegionalSettings());
      if (!read) return kNull;
      // The parts read from the text are fitted to the column's type code before the expected text
      // is formed.
      DateTimeParts parts = PartsForField(*read, info.typeCode);
      // SQLite expects the same text that DateTimeValueText forms for the Sql92 dialect, since its
      // Readback reads the column unformatted.
      if (dialect == SqlDialect::Sql92) return DateTimeValueText(parts, dialect);
      // MariaDB expects Null for a year before 0 or after 9999.
      if (dialect == SqlDialect::MySql && (parts.date.year < 0 || parts.date.year > 9999)) return kNull;
      if (dialect == SqlDialect::MySql && info.typeCode == field_type::Date) return IsoDateText(parts.date);
      // The servers' forms: every part, milliseconds always, PostgreSQL's era.
      std::string out;
      if (info.typeCode != field_type::Time) {
        CalendarDate date = parts.date;
        // PostgreSQL counts no year 0: year 0 prints as 0001 BC and year -1 as 0002 BC.
        if (dialect == SqlDialect::PostgreSql && date.year < 1) date.year = 1 - date.year;
        out = IsoDateText(date);
      }
      if (info.typeCode != field_type::Date) {
        // Milliseconds are padded to three digits: 7 gives .007 and 45 gives .045.
        const std::string clock = IsoTimeText(parts.time) + "." +
                                  std::string(3 - std::to_string(parts.time.millisecond).size(), '0') +
                                  std::to_string(parts.time.millisecond);
        out += (out.empty() ? "" : " ") + clock;
      }
      // The era follows the time, as the BC pattern of to_char prints it.
      if (dialect == SqlDialect::PostgreSql && info.typeCode != field_type::Time)
        out += parts.date.year < 1 ? " BC" : " AD";
      return out;
    }
  }
  // Reached only for a value class the switch does not list.
  return text;
}

// Equal texts match first; otherwise want must parse as a number, and the doubles may differ by up
// to 1e-15 of want, so 0.1 matches 0.10000000000000001.
bool SameNumber(const std::string& want, const std::string& got) {
  if (want == got) return true;
  char* end = nullptr;
  const double a = std::strtod(want.c_str(), &end);
  const double b = std::strtod(got.c_str(), nullptr);
  return end != want.c_str() && (a == b || std::fabs(a - b) <= 1e-15 * std::fabs(a));
}

// Reads the table back and compares every value of every exported row; `copies` exports
// of the same rows are expected one after another.
void CompareTable(const ExportHost& host, const Target& target, int copies = 1) {
  // A copy of the host's settings, set to the target's dialect, so QuoteName quotes names the way
  // this database needs.
  Settings settings = host.Config();
  settings.sqlFormat = target.Dialect();
  const std::vector<std::int32_t> columns = SqlColumns(host, "");
  std::vector<SqlColumnInfo> infos;
  std::string list;
  for (const std::int32_t column : columns) {
    infos.push_back(SqlColumnInfoOf(host.FieldOfColumn(column)));
    // Column names come from header row 0 of the grid, quoted and converted to UTF-8 for the
    // query.
    const std::string name = AnsiToUtf8(QuoteName(host.DataGrid().CellText(column, 0, false), settings));
    list += (list.empty() ? "" : ", ") + target.Readback(name, infos.back());
  }
  // MariaDB separates values by tabs; one '|'-joined column lets Split read its lines like the
  // other targets' lines.
  if (target.Dialect() == SqlDialect::MySql) list = "CONCAT_WS('|', " + list + ")";
  const CommandResult read =
      target.Query("SELECT " + list + " FROM " + AnsiToUtf8(QuoteName(host.TableName(), settings)));
  ASSERT_EQ(read.exitCode, 0) << read.output.substr(0, 2000);
  std::string output = read.output;
  // A trailing newline is dropped so Split gives no empty last line, and empty output means no
  // rows at all.
  if (!output.empty() && output.back() == '\n') output.pop_back();
  const std::vector<std::string> lines = output.empty() ? std::vector<std::string>{} : Split(output, '\n');
  const std::int32_t rows = LastDataRow(host, host.DataGrid());
  // Each export adds every data row once, so `copies` exports give rows times copies lines.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(rows * copies));
  // The expected values of each exported row, every copy once.
  std::vector<std::vector<std::string>> expected;
  for (int copy = 0; copy < copies; ++copy)
    for (std::int32_t row = 1; row <= rows; ++row) {
      std::vector<std::string> values;
      for (std::size_t k = 0; k < columns.size(); ++k)
        values.push_back(Expected(host, columns[k], row, infos[k], target.Dialect()));
      expected.push_back(values);
    }
  // Non-Null numeric values compare through SameNumber; all others compare as exact texts.
  const auto same = [&](const std::vector<std::string>& want, const std::vector<std::string>& got, std::size_t k) {
    return infos[k].valueClass == SqlValueClass::Numeric && want[k] != kNull ? SameNumber(want[k], got[k])
                                                                             : want[k] == got[k];
  };
  // A server returns the rows in an order of its own: each line is matched with an
  // expected row it equals; a line that equals none is compared with its own row.
  std::vector<bool> used(expected.size(), false);
  for (std::size_t line = 0; line < lines.size(); ++line) {
    const std::vector<std::string> got = Split(lines[line], '|');
    ASSERT_EQ(got.size(), columns.size()) << lines[line];
    std::size_t match = 0;
    while (match < expected.size()) {
      bool equal = !used[match];
      // A row already used counts as unequal, so the column loop is skipped for it.
      for (std::size_t k = 0; equal && k < columns.size(); ++k) equal = same(expected[match], got, k);
      if (equal) break;
      ++match;
    }
    // Each expected row matches only once, so duplicate rows need as many lines as there are
    // duplicates.
    if (match < expected.size()) {
      used[match] = true;
      continue;
    }
    // The line count equals the expected row count, so expected[line] exists and gives a report
    // for each differing column.
    for (std::size_t k = 0; k < columns.size(); ++k)
      EXPECT_TRUE(same(expected[line], got, k))
          << "line " << line + 1 << ", column " << host.DataGrid().CellText(columns[k], 0, true) << ": expected "
          << expected[line][k] << ", read " << got[k];
  }
}

// The connection string goes where a file path would, and the .ADO kind selects the ODBC
// data-source export.
void ExportTo(ExportHost& host, const std::string& connection) {
  ExportToFile(host, ExportJob{connection, "", "", -1, -1}, ".ADO", host.DataGrid());
}

// ---- Connection strings and dialects ---------------------------------------------------

struct ConnectionCase {
  const char* given;
  const char* expected;
};

TEST(OdbcWriter, ConnectionStringsNameTheDriver) {
  // Driver and DSN strings pass unchanged; a bare path gets the SQLite3 driver, in braces when it
  // holds ';', and a quoted Data Source is unquoted.
  const ConnectionCase cases[] = {
      {"Driver={PostgreSQL Unicode};Server=h", "Driver={PostgreSQL Unicode};Server=h"},
      {"DSN=mine", "DSN=mine"},
      {" dsn = mine", " dsn = mine"},
      {"/tmp/a b.db", "Driver=SQLite3;Database=/tmp/a b.db"},
      {"/tmp/a;b.db", "Driver=SQLite3;Database={/tmp/a;b.db}"},
      {"Provider=;Data Source=\"/tmp/x.db\"", "Driver=SQLite3;Database=/tmp/x.db"},
  };
  for (const auto& c : cases) EXPECT_EQ(OdbcConnectionString(c.given, "", ""), c.expected) << c.given;
  // User and password are appended; a password with ';' or '}' is braced with each '}' doubled, so
  // p;w} becomes {p;w}}}.
  EXPECT_EQ(OdbcConnectionString("DSN=x", "me", "p;w}"), "DSN=x;UID=me;PWD={p;w}}}");
  // A password already in the string wins over the one passed.
  EXPECT_EQ(OdbcConnectionString("DSN=x;PWD=given", "", "other"), "DSN=x;PWD=given");
  // An empty text, or keys with no driver or DSN, throw.
  for (const char* none : {"", "Database=x.db", "Server=h;Port=1"}) {
    EXPECT_THROW(OdbcConnectionString(none, "", ""), OdbcError) << none;
  }
}

TEST(OdbcWriter, DialectFollowsTheDatabase) {
  // Known database names pick their dialect; an unknown name keeps the dialect passed.
  EXPECT_EQ(DialectOfDbms("PostgreSQL", SqlDialect::MsSql), SqlDialect::PostgreSql);
  EXPECT_EQ(DialectOfDbms("MariaDB", SqlDialect::MsSql), SqlDialect::MySql);
  EXPECT_EQ(DialectOfDbms("MySQL", SqlDialect::MsSql), SqlDialect::MySql);
  EXPECT_EQ(DialectOfDbms("SQLite", SqlDialect::MsSql), SqlDialect::Sql92);
  EXPECT_EQ(DialectOfDbms("Microsoft SQL Server", SqlDialect::Sql92), SqlDialect::MsSql);
  EXPECT_EQ(DialectOfDbms("Something", SqlDialect::Oracle), SqlDialect::Oracle);
}

// ---- SQLite, the embedded default ------------------------------------------------------

TEST(OdbcConsumers, SqliteHoldsEveryValueOfEverySharedFixture) {
  testing::ScratchDir out;
  // The probe only checks that the SQLite ODBC driver is installed; each fixture then gets its own
  // database file.
  SqliteTarget probe((out / "probe.db").string());
  if (SkipUnavailable(probe)) GTEST_SKIP() << probe.Unavailable();
  const int tables = testing::ForEachSharedFixture([&](testing::LoadedFixture& fixture) {
    SCOPED_TRACE(fixture.name);
    const SqliteTarget target((out / (fixture.name + ".db")).string());
    ExportTo(*fixture.host, target.ConnectionString());
    CompareTable(*fixture.host, target);
  });
  if (tables < 0) GTEST_SKIP() << "shared fixtures not found (TESSALY_FIXTURES)";
  EXPECT_GE(tables, 20);
}

// Two exports of the sample into one SQLite file must read back as two copies of every row.
TEST(OdbcConsumers, SecondExportAppendsToTheTable) {
  testing::ExportTable table(testing::SampleFields(), testing::SampleRecords());
  const SqliteTarget target(table.PathOf("append.db"));
  if (SkipUnavailable(target)) GTEST_SKIP() << target.Unavailable();
  ExportTo(table.Host(), target.ConnectionString());
  ExportTo(table.Host(), target.ConnectionString());
  CompareTable(table.Host(), target, 2);
  // A single table in sqlite_master shows that the second export added to the first export's table
  // rather than making another.
  EXPECT_EQ(target.Query("SELECT count(*) FROM sqlite_master").output, "1\n");
}

// ---- Bad input -------------------------------------------------------------------------

std::string ExportError(ExportHost& host, const std::string& connection) {
  try {
    ExportTo(host, connection);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

TEST(OdbcConsumers, ConnectionStringWithoutDriverIsRefused) {
  testing::ExportTable table(testing::SampleFields(), testing::SampleRecords());
  // A string without a driver is refused as naming none; an unknown driver fails when connecting.
  EXPECT_NE(ExportError(table.Host(), "Server=localhost;Database=x").find("names no ODBC driver"), std::string::npos);
  EXPECT_NE(ExportError(table.Host(), "Driver={No Such Driver};Database=x").find("Cannot connect"), std::string::npos);
}

TEST(OdbcConsumers, TableWithOtherColumnsIsLeftAlone) {
  testing::ExportTable table(testing::SampleFields(), testing::SampleRecords());
  const SqliteTarget target(table.PathOf("other.db"));
  if (SkipUnavailable(target)) GTEST_SKIP() << target.Unavailable();
  // This table t lacks Customer Name, so the export must refuse it and add no row.
  ASSERT_EQ(target.Query("CREATE TABLE t (ID INTEGER, Other TEXT)").exitCode, 0);
  const std::string error = ExportError(table.Host(), target.ConnectionString());
  EXPECT_NE(error.find("exists with other columns"), std::string::npos) << error;
  EXPECT_NE(error.find("Customer Name"), std::string::npos) << error;
  EXPECT_EQ(target.Query("SELECT count(*) FROM t").output, "0\n");
}

// ---- The servers -----------------------------------------------------------------------

class OdbcServers : public ::testing::TestWithParam<SqlDialect> {
 protected:
  std::unique_ptr<Target> MakeTarget() const {
    // Any dialect but PostgreSql gives the MariaDB target.
    if (GetParam() == SqlDialect::PostgreSql) return std::make_unique<PostgresTarget>();
    return std::make_unique<MariaDbTarget>();
  }
  // Quotes a name for the parameter's server: backticks for MariaDB, double quotes for PostgreSQL.
  std::string Name(const std::string& name) const {
    return GetParam() == SqlDialect::MySql ? "`" + name + "`" : "\"" + name + "\"";
  }
};

TEST_P(OdbcServers, EverySharedFixtureReadsBackEqual) {
  const auto target = MakeTarget();
  if (SkipUnavailable(*target)) GTEST_SKIP() << target->Unavailable();
  const int tables = testing::ForEachSharedFixture([&](testing::LoadedFixture& fixture) {
    SCOPED_TRACE(fixture.name);
    // Dropping the table before and after the export gives each fixture a fresh table and leaves
    // the server as it was found.
    target->Query("DROP TABLE IF EXISTS " + fixture.name);
    ExportTo(*fixture.host, target->ConnectionString());
    CompareTable(*fixture.host, *target);
    target->Query("DROP TABLE IF EXISTS " + fixture.name);
  });
  if (tables < 0) GTEST_SKIP() << "shared fixtures not found (TESSALY_FIXTURES)";
}

TEST_P(OdbcServers, SecondExportAppendsAndRefusedRowsRollBack) {
  const auto target = MakeTarget();
  if (SkipUnavailable(*target)) GTEST_SKIP() << target->Unavailable();
  testing::ExportTable table(testing::SampleFields(), testing::SampleRecords());
  target->Query("DROP TABLE IF EXISTS t");
  ExportTo(table.Host(), target->ConnectionString());
  ExportTo(table.Host(), target->ConnectionString());
  CompareTable(table.Host(), *target, 2);
  // A constraint the writer cannot see: the server refuses the Null of row 2, and the
  // whole export is undone.
  target->Query("DELETE FROM t");
  // The emptied table gets a NOT NULL price column; on MariaDB, MODIFY restates the column's type
  // as well.
  ASSERT_EQ(target
                ->Query("ALTER TABLE t " + std::string(GetParam() == SqlDialect::PostgreSql
                                                           ? "ALTER COLUMN price SET NOT NULL"
                                                           : "MODIFY Price DOUBLE NOT NULL"))
                .exitCode,
            0);
  const std::string error = ExportError(table.Host(), target->ConnectionString());
  // The three rows go in one statement.
  EXPECT_NE(error.find("refused row 1 of the export or one of the 2 after it"), std::string::npos) << error;
  // No row stays: the refused statement undid the rows before it.
  EXPECT_EQ(target->Query("SELECT count(*) FROM t").output, "0\n");
  target->Query("DROP TABLE IF EXISTS t");
}

// A column narrower than the values: with SkipExportError the value is written empty,
// without it the export stops and no row stays behind.
TEST_P(OdbcServers, ValueTheColumnCannotHold) {
  const auto target = MakeTarget();
  if (SkipUnavailable(*target)) GTEST_SKIP() << target->Unavailable();
  for (const bool skip : {true, false}) {
    SCOPED_TRACE(skip ? "skipping" : "stopping");
    testing::ExportTable table(testing::SampleFields(), testing::SampleRecords());
    table.settings.breakExportOnException = !skip;
    target->Query("DROP TABLE IF EXISTS t");
    ASSERT_EQ(target->Query("CREATE TABLE t (ID INTEGER, " + Name("Customer Nam") + " VARCHAR(2))").exitCode, 0);
    // Only these two columns are exported.
    const std::string error = [&] {
      try {
        ExportToFile(table.Host(), ExportJob{target->ConnectionString(), "1;3;", "", -1, -1}, ".ADO",
                     table.Host().DataGrid());
      } catch (const std::exception& e) {
        return std::string(e.what());
      }
      return std::string();
    }();
    // Rows and values are read before the drop, which runs whatever the outcome.
    const std::string rows = target->Query("SELECT count(*) FROM t").output;
    const std::string values =
        target->Query("SELECT coalesce(" + Name("Customer Nam") + ", 'null') FROM t ORDER BY 1").output;
    target->Query("DROP TABLE IF EXISTS t");
    if (skip) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(rows, "3\n");
      // Sorted by the column: an empty value first, then null for a Null, then x.
      EXPECT_EQ(values, "\nnull\nx\n");
    } else {
      EXPECT_NE(error.find("Record 3, field \"Customer Nam\": a text of 8 characters does not fit the column's 2"),
                std::string::npos)
          << error;
      // Stopping leaves no row, not even the rows before record 3.
      EXPECT_EQ(rows, "0\n");
    }
  }
}

TEST(OdbcServerLogin, WrongPasswordIsRefused) {
  // Only the MariaDB login is tried, with the password replaced by wrong.
  MariaDbTarget target;
  if (SkipUnavailable(target)) GTEST_SKIP() << target.Unavailable();
  testing::ExportTable table(testing::SampleFields(), testing::SampleRecords());
  const std::string error = ExportError(table.Host(), target.ConnectionWith("wrong"));
  EXPECT_NE(error.find("Cannot connect to the ODBC data source"), std::string::npos) << error;
  EXPECT_NE(error.find("Access denied"), std::string::npos) << error;
}

// The tests are named PostgreSql and MariaDb after their dialect.
INSTANTIATE_TEST_SUITE_P(Databases, OdbcServers, ::testing::Values(SqlDialect::PostgreSql, SqlDialect::MySql),
                         [](const auto& p) { return p.param == SqlDialect::PostgreSql ? "PostgreSql" : "MariaDb"; });

}  // namespace
}  // namespace tessaly
