// The SQL dump loaded into real databases: the "PostgreSQL" dialect into a PostgreSQL
// server, "My SQL" into MariaDB and "standard SQL-92" into SQLite, through their command-line
// clients. Every row is read back and compared with the table's values: texts byte for byte
// (quotes, backslashes, CR LF, 8-bit characters), numbers, dates and times, Booleans, NULLs,
// memos and binary blobs with every byte value.
//
// The servers come from scripts/start-test-databases.sh (TESSALY_PG_URI, TESSALY_MYSQL_*);
// without them these tests skip, unless TESSALY_REQUIRE_DATABASES is set, as in CI.
#include <gtest/gtest.h>
#include <sys/wait.h>
#ifdef TESSALY_HAVE_SQLITE3
#include <sqlite3.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "export/sql_export.h"
#include "export/sql_names.h"
#include "model/code_page.h"
#include "model/table_document.h"
#include "tests/consumer_support.h"
#include "tests/support/fixture_paths.h"
#include "tests/support/fixture_writer.h"
#include "tests/support/run_command.h"
#include "tests/support/scratch_dir.h"

namespace tessaly {
namespace {

namespace fx = fixture;
using testing::ScratchDir;

using testing::CommandResult;
using testing::RunCommand;

// An unset variable and an empty one both give "", so every caller treats them alike.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// `command -v` exits 0 only when the shell finds the program; its output is discarded.
bool HaveProgram(const std::string& name) { return RunCommand("command -v " + name + " >/dev/null").exitCode == 0; }

// ---- What the table holds and how a database gives it back -----------------------------

// How a column is read back: texts and bytes as hex of their bytes (UTF-8 for texts),
// integers as decimal text, fractions as numbers, dates and times in ISO form.
enum class Readback { Text, Bytes, Integer, Fraction, Boolean, Date, Time, Stamp };

// A field to write into the table, paired with the form its value takes when the database reads it
// back.
struct Column {
  fx::FieldSpec field;
  Readback readback;
};

// The order here must match both Row::values and Row::expected. ID comes first because SelectRows
// orders by it.
std::vector<Column> Columns() {
  auto field = [](const char* name, int type, int subtype = 0, unsigned size = 0) {
    return fx::MakeField(name, type, subtype, size);
  };
  return {{field("ID", fx::type::kInteger), Readback::Integer},
          {field("Title", fx::type::kString, 0, 40), Readback::Text},
          {field("Amount", fx::type::kFloat), Readback::Fraction},
          {field("Price", fx::type::kFloat, fx::subtype::kMoney), Readback::Fraction},
          {field("Qty", fx::type::kShort), Readback::Integer},
          {field("Big", fx::type::kLargeInt), Readback::Integer},
          {field("Flag", fx::type::kBoolean), Readback::Boolean},
          {field("Born", fx::type::kDate), Readback::Date},
          {field("At", fx::type::kTime), Readback::Time},  // a reserved word: quoted
          {field("Stamp", fx::type::kTimeStamp), Readback::Stamp},
          {field("Notes", fx::type::kBlob, fx::subtype::kMemo), Readback::Text},
          {field("Data", fx::type::kBlob, fx::subtype::kBinary), Readback::Bytes},
          {field("Bcd", fx::type::kBcd, 0, 12), Readback::Fraction},
          {field("Raw", fx::type::kBytes, 0, 4), Readback::Bytes}};
}

// All 256 byte values in ascending order, NUL included, so the binary blob tests every byte.
std::string AllBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

struct Row {
  std::vector<fx::FixtureValue> values;
  // Each expected string is the exact text the Readback expression yields, or kNull.
  std::vector<std::string> expected;  // per column; "~NULL~" for NULL
};

// The same literal that each Readback puts in place of NULL; no real value reads back as this.
const char* const kNull = "~NULL~";

// Text columns read back as upper hex of their UTF-8 bytes, so the expected value is converted
// from ANSI first.
std::string TextHex(const std::string& ansi) { return testing::UpperHex(AnsiToUtf8(ansi)); }

// Row 1 holds quotes, backslashes and 8-bit bytes, plus 2^53+1, which only an exact integer
// readback keeps. Row 2 has CR LF, a tab, a 1776 date and a NULL Raw value. Row 3 gives only ID,
// and all its other columns must read back NULL.
std::vector<Row> Rows() {
  const std::string title1 = "O'Brien \"Q\" \\n C:\\x\\ \xe9\x80\xff";
  const std::string title2 = "two\r\nlines\tand tab";
  const std::string memo1 =
      "Memo with 'single' and \"double\" quotes,\r\nback\\slash, \\' and 8-bit: \xe4\xf6\xfc\xdf \x80 \x99";
  // The explicit length keeps the embedded NULs; a plain literal would end at the first \x00.
  const std::string blob2 = std::string("\x00\x5c\x27\x22\x80\xff\x00", 7);
  const std::string raw1 = std::string("\x00\x5c\x27\xff", 4);
  return {
      {{std::int64_t{1}, fx::TextValue(title1), -1234.5678, 12.3456, std::int64_t{-7}, std::int64_t{9007199254740993},
        true, fx::DateValue(1999, 12, 31), fx::TimeValue(23, 59, 58), fx::StampValue(2003, 1, 2, 4, 5, 6),
        fx::BlobValue(memo1), fx::BlobValue(AllBytes()), fx::BcdValue("-98765.4321", 12, 4), raw1},
       {"1", TextHex(title1), "-1234.5678", "12.3456", "-7", "9007199254740993", "True", "1999-12-31", "23:59:58",
        "2003-01-02 04:05:06", TextHex(memo1), testing::UpperHex(AllBytes()), "-98765.4321", testing::UpperHex(raw1)}},
      {{std::int64_t{2}, fx::TextValue(title2), 0.001, -0.01, std::int64_t{32767}, std::int64_t{-5}, false,
        fx::DateValue(1776, 7, 4), fx::TimeValue(0, 0, 0), fx::StampValue(1899, 12, 30, 0, 0, 0), fx::BlobValue("x"),
        fx::BlobValue(blob2), fx::BcdValue("0.5", 12, 4), fx::NullValue()},
       {"2", TextHex(title2), "0.001", "-0.01", "32767", "-5", "False", "1776-07-04", "00:00:00", "1899-12-30 00:00:00",
        TextHex("x"), testing::UpperHex(blob2), "0.5", kNull}},
      {{std::int64_t{3}},
       {"3", kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull}},
  };
}

// ---- The databases ---------------------------------------------------------------------

class Database {
 public:
  virtual ~Database() = default;
  virtual SqlDialect Dialect() const = 0;
  // Empty when the database can be used, else why not.
  virtual std::string Unavailable() const = 0;
  // Runs the dump through the database; exitCode 0 means every statement loaded.
  virtual CommandResult Load(const std::string& script, ExportCodePage codePage) const = 0;
  // One line per row: the values separated by "|". The SQL is read from a file, so it needs
  // no shell quoting.
  virtual CommandResult Query(const std::string& sqlFile) const = 0;
  // The expression that reads a column back in the form `how` names, "~NULL~" for NULL.
  virtual std::string Readback(const std::string& column, Readback how) const = 0;
  // Every keyword the server's parser knows, as the server lists them.
  virtual std::vector<std::string> Keywords() const = 0;
};

using testing::Split;

// The lines of a query's output.
std::vector<std::string> OutputLines(const Database& db, const std::string& sqlFile) {
  const CommandResult result = db.Query(sqlFile);
  // A failed query gives no lines at all, not its error text.
  if (result.exitCode != 0) return {};
  std::string output = result.output;
  // The final newline is dropped so Split does not return an empty last line.
  if (!output.empty() && output.back() == '\n') output.pop_back();
  return Split(output, '\n');
}

class Postgres : public Database {
 public:
  SqlDialect Dialect() const override { return SqlDialect::PostgreSql; }
  std::string Unavailable() const override {
    if (Env("TESSALY_PG_URI").empty()) return "TESSALY_PG_URI is not set (scripts/start-test-databases.sh)";
    if (!HaveProgram("psql")) return "psql is not installed";
    // -X skips the user's psqlrc, so local settings cannot change the output.
    const CommandResult ping = RunCommand("psql -X -q -d '" + Env("TESSALY_PG_URI") + "' -c 'SELECT 1'");
    return ping.exitCode == 0 ? "" : "PostgreSQL is not reachable: " + ping.output;
  }
  CommandResult Load(const std::string& script, ExportCodePage codePage) const override {
    // The client encoding tells the server how to read the script's bytes: UTF8 for a UTF-8 dump,
    // WIN1252 for an ANSI one.
    const char* encoding = codePage == ExportCodePage::Utf8 ? "UTF8" : "WIN1252";
    // ON_ERROR_STOP=1 makes psql stop and exit non-zero at the first failing statement; otherwise
    // it reports the error and still exits 0.
    return RunCommand(std::string("PGCLIENTENCODING=") + encoding + " psql -X -q -v ON_ERROR_STOP=1 -d '" +
                      Env("TESSALY_PG_URI") + "' -f '" + script + "'");
  }
  CommandResult Query(const std::string& sqlFile) const override {
    // -A (unaligned), -t (rows only) and -F '|' print one line per row with '|' between values,
    // the form the test splits.
    return RunCommand("psql -X -q -A -t -F '|' -v ON_ERROR_STOP=1 -d '" + Env("TESSALY_PG_URI") + "' -f '" + sqlFile +
                      "'");
  }
  std::string Readback(const std::string& c, enum Readback how) const override {
    std::string e;
    switch (how) {
      // convert_to gives the text's UTF-8 bytes whatever the database encoding, so the hex can be
      // compared with TextHex.
      case Readback::Text: e = "upper(encode(convert_to(" + c + ", 'UTF8'), 'hex'))"; break;
      case Readback::Bytes: e = "upper(encode(" + c + ", 'hex'))"; break;
      case Readback::Integer:
      case Readback::Fraction: e = c + "::text"; break;
      // A CASE with no ELSE keeps NULL as NULL, so the coalesce below turns it into the marker.
      case Readback::Boolean: e = "CASE WHEN " + c + " THEN 'True' WHEN NOT " + c + " THEN 'False' END"; break;
      case Readback::Date: e = "to_char(" + c + ", 'YYYY-MM-DD')"; break;
      case Readback::Time: e = "to_char(" + c + ", 'HH24:MI:SS')"; break;
      case Readback::Stamp: e = "to_char(" + c + ", 'YYYY-MM-DD HH24:MI:SS')"; break;
    }
    return "coalesce(" + e + ", '~NULL~')";
  }
  std::vector<std::string> Keywords() const override {
    ScratchDir dir;
    const std::string file = (dir / "keywords.sql").string();
    testing::WriteWholeFile(file, "SELECT word FROM pg_get_keywords();\n");
    // pg_get_keywords lists every keyword, one per output line.
    return OutputLines(*this, file);
  }
};

class MariaDb : public Database {
 public:
  SqlDialect Dialect() const override { return SqlDialect::MySql; }
  std::string Unavailable() const override {
    if (Env("TESSALY_MYSQL_HOST").empty()) return "TESSALY_MYSQL_HOST is not set (scripts/start-test-databases.sh)";
    if (!HaveProgram("mariadb")) return "the mariadb client is not installed";
    const CommandResult ping = RunCommand(Client() + " -e 'SELECT 1'");
    return ping.exitCode == 0 ? "" : "MariaDB is not reachable: " + ping.output;
  }
  CommandResult Load(const std::string& script, ExportCodePage codePage) const override {
    // MariaDB's latin1 is Windows-1252.
    const char* charset = codePage == ExportCodePage::Utf8 ? "utf8mb4" : "latin1";
    // The script goes in on standard input; the character set decides how the client sends its
    // bytes.
    return RunCommand(Client() + " --default-character-set=" + charset + " < '" + script + "'");
  }
  CommandResult Query(const std::string& sqlFile) const override {
    // -N drops the column header and -B gives batch output. SelectRows already joins each row into
    // one '|'-separated column with CONCAT_WS.
    return RunCommand(Client() + " --default-character-set=utf8mb4 -N -B < '" + sqlFile + "'");
  }
  std::string Readback(const std::string& c, enum Readback how) const override {
    std::string e;
    switch (how) {
      // CONVERT to utf8mb4 before HEX gives UTF-8 bytes, matching TextHex, whatever the column's
      // character set.
      case Readback::Text: e = "HEX(CONVERT(" + c + " USING utf8mb4))"; break;
      case Readback::Bytes: e = "HEX(" + c + ")"; break;
      case Readback::Integer:
      case Readback::Fraction: e = "CAST(" + c + " AS CHAR)"; break;
      // The outer IS NULL test is needed because IF(NULL, ...) takes the else branch and would
      // read a NULL Boolean as 'False'.
      case Readback::Boolean: e = "IF(" + c + " IS NULL, NULL, IF(" + c + ", 'True', 'False'))"; break;
      case Readback::Date: e = "DATE_FORMAT(" + c + ", '%Y-%m-%d')"; break;
      case Readback::Time: e = "TIME_FORMAT(" + c + ", '%H:%i:%s')"; break;
      case Readback::Stamp: e = "DATE_FORMAT(" + c + ", '%Y-%m-%d %H:%i:%s')"; break;
    }
    // Besides giving the marker, this keeps every argument of CONCAT_WS non-NULL; CONCAT_WS skips
    // NULLs and would drop a column.
    return "IFNULL(" + e + ", '~NULL~')";
  }
  std::vector<std::string> Keywords() const override {
    ScratchDir dir;
    const std::string file = (dir / "keywords.sql").string();
    // The keyword list comes from the server's own information_schema.
    testing::WriteWholeFile(file, "SELECT WORD FROM information_schema.KEYWORDS;\n");
    return OutputLines(*this, file);
  }

 private:
  static std::string Client() {
    // --no-defaults ignores option files. The password must follow -p with no space, as the client
    // reads it, and the database name comes last. The environment values are inserted unquoted.
    return "mariadb --no-defaults -h " + Env("TESSALY_MYSQL_HOST") + " -P " + Env("TESSALY_MYSQL_PORT") + " -u " +
           Env("TESSALY_MYSQL_USER") + " -p" + Env("TESSALY_MYSQL_PASSWORD") + " " + Env("TESSALY_MYSQL_DATABASE");
  }
};

#ifdef TESSALY_HAVE_SQLITE3
// SQLite through its library: the sqlite3 shell drops the CR before each line end of its
// input, CR LF inside string literals included, so the script is run as a whole instead.
class Sqlite : public Database {
 public:
  // The database file; sqlite3_open creates it on first use.
  explicit Sqlite(std::string file) : file_(std::move(file)) {}
  SqlDialect Dialect() const override { return SqlDialect::Sql92; }
  std::string Unavailable() const override { return ""; }
  CommandResult Load(const std::string& script, ExportCodePage) const override {
    std::string sql = testing::ReadWholeFile(script);
    if (sql.rfind("\xef\xbb\xbf", 0) == 0) sql.erase(0, 3);  // the shell skips the mark; the library does not
    // The code page is ignored: the script's bytes are executed as they are.
    return Execute(sql);
  }
  CommandResult Query(const std::string& sqlFile) const override { return Execute(testing::ReadWholeFile(sqlFile)); }
  std::string Readback(const std::string& c, enum Readback how) const override {
    // Texts are stored as the script's UTF-8, so hex() shows their bytes; dates are ISO
    // texts that SQLite's date functions read.
    std::string e = c;
    if (how == Readback::Text || how == Readback::Bytes) e = "hex(" + c + ")";
    if (how == Readback::Date) e = "date(" + c + ")";
    if (how == Readback::Time) e = "time(" + c + ")";
    if (how == Readback::Stamp) e = "strftime('%Y-%m-%d %H:%M:%S', " + c + ")";
    // Integer and Fraction columns come back as SQLite prints them; only NULL is replaced by the
    // marker.
    return "CASE WHEN " + c + " IS NULL THEN '~NULL~' ELSE " + e + " END";
  }
  std::vector<std::string> Keywords() const override {
    std::vector<std::string> words;
    // sqlite3_keyword_name gives a pointer and a length rather than a NUL-terminated string, so
    // each word is built with its length.
    for (int i = 0; i < sqlite3_keyword_count(); ++i) {
      const char* word = nullptr;
      int length = 0;
      if (sqlite3_keyword_name(i, &word, &length) == SQLITE_OK)
        words.emplace_back(word, static_cast<std::size_t>(length));
    }
    return words;
  }

 private:
  // The whole text runs in one sqlite3_exec call, rows are collected through AddRow, and any error
  // message is appended to the output. exitCode is 0 only for SQLITE_OK.
  CommandResult Execute(const std::string& sql) const {
    CommandResult result;
    sqlite3* db = nullptr;
    if (sqlite3_open(file_.c_str(), &db) != SQLITE_OK) {
      result.output = db ? sqlite3_errmsg(db) : "cannot open";
      // sqlite3_open may hand back a handle even when it fails, so the handle is closed on this
      // path too.
      sqlite3_close(db);
      return result;
    }
    char* error = nullptr;
    // sqlite3_exec runs the statements in order and stops at the first one that fails.
    const int rc = sqlite3_exec(db, sql.c_str(), &Sqlite::AddRow, &result.output, &error);
    if (error != nullptr) {
      result.output += error;
      sqlite3_free(error);
    }
    sqlite3_close(db);
    result.exitCode = rc == SQLITE_OK ? 0 : 1;
    return result;
  }
  // Appends one row as values joined by '|' and a newline; a NULL becomes an empty string.
  // Returning 0 lets sqlite3_exec go on to the next row.
  static int AddRow(void* out, int count, char** values, char**) {
    auto& text = *static_cast<std::string*>(out);
    for (int i = 0; i < count; ++i) text += (i ? "|" : "") + std::string(values[i] ? values[i] : "");
    text += "\n";
    return 0;
  }

  std::string file_;
};
#else
class Sqlite : public Database {
 public:
  explicit Sqlite(std::string) {}
  SqlDialect Dialect() const override { return SqlDialect::Sql92; }
  // With a non-empty reason, OpenOrSkip skips or fails the test before any other method here is
  // called.
  std::string Unavailable() const override { return "built without the SQLite library (libsqlite3-dev)"; }
  CommandResult Load(const std::string&, ExportCodePage) const override { return {}; }
  CommandResult Query(const std::string&) const override { return {}; }
  std::string Readback(const std::string&, enum Readback) const override { return {}; }
  std::vector<std::string> Keywords() const override { return {}; }
};
#endif

// ---- The test --------------------------------------------------------------------------

struct ConsumerCase {
  const char* label;
  SqlDialect dialect;
  ExportCodePage codePage;
  bool multirow;
};
// Lets gtest print a case by its label instead of its raw bytes.
void PrintTo(const ConsumerCase& c, std::ostream* os) { *os << c.label; }

std::unique_ptr<Database> DatabaseFor(SqlDialect dialect, const ScratchDir& dir) {
  if (dialect == SqlDialect::PostgreSql) return std::make_unique<Postgres>();
  if (dialect == SqlDialect::MySql) return std::make_unique<MariaDb>();
  // Any dialect other than PostgreSQL and MySQL goes to SQLite, in a file under the test's scratch
  // directory.
  return std::make_unique<Sqlite>((dir / "consumer.sqlite").string());
}

// The server of the dialect; the test is skipped when it is not reachable, or fails when
// the environment requires the databases (as CI does).
void OpenOrSkip(SqlDialect dialect, const ScratchDir& dir, std::unique_ptr<Database>& db) {
  db = DatabaseFor(dialect, dir);
  const std::string why = db->Unavailable();
  if (why.empty()) return;
  // FAIL() and GTEST_SKIP() return only from this function, but gtest does not run a test body
  // after SetUp fails or skips.
  if (!Env("TESSALY_REQUIRE_DATABASES").empty()) FAIL() << why;
  GTEST_SKIP() << why;
}

// A query giving one line per row, the read-back expressions separated by "|".
std::string SelectRows(SqlDialect dialect, const std::vector<std::string>& expressions, const std::string& table) {
  std::string list;
  for (std::size_t i = 0; i < expressions.size(); ++i) list += (i ? ", " : "") + expressions[i];
  // The MariaDB client separates columns with tabs, so the values are joined into one
  // '|'-separated column on the server. The other clients put '|' between columns themselves.
  if (dialect == SqlDialect::MySql) list = "CONCAT_WS('|', " + list + ")";
  // ORDER BY ID makes the output lines follow the order of Rows().
  return "SELECT " + list + " FROM " + table + " ORDER BY ID;\n";
}

class SqlConsumers : public ::testing::TestWithParam<ConsumerCase> {
 protected:
  void SetUp() override { OpenOrSkip(GetParam().dialect, dir_, db_); }

  // A name of its own per test run, so parallel and repeated runs do not meet.
  static std::string TableName() {
    // The counter tells apart tables made by one process, and the pid tells apart processes.
    static int counter = 0;
    return "consumer_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
  }

  std::unique_ptr<Database> db_;
  ScratchDir dir_;
};

TEST_P(SqlConsumers, RowsReadBackAsTheTableHoldsThem) {
  const ConsumerCase& c = GetParam();
  const std::vector<Column> columns = Columns();
  const std::vector<Row> rows = Rows();
  const std::string table = TableName();
  fx::TableSpec spec;
  for (const Column& column : columns) spec.fields.push_back(column.field);
  {
    // The scope ends the writer's life before Load opens the same file.
    fx::TableWriter writer(dir_ / (table + ".dat"), spec);
    for (const Row& row : rows) writer.AppendRecord(row.values);
    writer.Finish();
  }
  Locale locale;
  TableDocument document(locale);
  const auto error = document.Load((dir_ / (table + ".dat")).string(), LoadOptions{});
  ASSERT_FALSE(error.has_value()) << *error;

  Settings settings;
  settings.sqlFormat = c.dialect;
  settings.exportCodePage = c.codePage;
  ExportHost host(document, settings, locale);
  ExportJob job;
  job.fileName = (dir_ / "dump.sql").string();
  // The multirow flag chooses the INSERT form being tested.
  ExportToSQL(host, job, c.multirow);

  const CommandResult load = db_->Load(job.fileName, c.codePage);
  ASSERT_EQ(load.exitCode, 0) << load.output;

  std::vector<std::string> readbacks;
  for (const Column& column : columns)
    readbacks.push_back(db_->Readback(QuoteName(column.field.name, settings), column.readback));
  const std::string queryFile = (dir_ / "query.sql").string();
  testing::WriteWholeFile(queryFile, SelectRows(c.dialect, readbacks, table));
  const CommandResult read = db_->Query(queryFile);
  ASSERT_EQ(read.exitCode, 0) << read.output;
  // The query file is reused to drop the table; the drop's result is not checked.
  testing::WriteWholeFile(queryFile, "DROP TABLE " + table + ";\n");
  db_->Query(queryFile);

  std::string output = read.output;
  if (!output.empty() && output.back() == '\n') output.pop_back();
  const std::vector<std::string> lines = Split(output, '\n');
  ASSERT_EQ(lines.size(), rows.size()) << read.output;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // Texts and bytes read back as hex, so no value can hold the '|' or newline used to split.
    const std::vector<std::string> got = Split(lines[r], '|');
    ASSERT_EQ(got.size(), columns.size()) << lines[r];
    for (std::size_t i = 0; i < columns.size(); ++i) {
      SCOPED_TRACE("row " + std::to_string(r + 1) + ", column " + columns[i].field.name);
      const std::string& want = rows[r].expected[i];
      // A server may print an equal fraction in a different form, with extra trailing zeros for
      // example, so fractions are compared as doubles.
      if (columns[i].readback == Readback::Fraction && want != kNull && got[i] != kNull) {
        EXPECT_DOUBLE_EQ(std::stod(got[i]), std::stod(want));
      } else {
        EXPECT_EQ(got[i], want);
      }
    }
  }
}

// ---- Every shared fixture table --------------------------------------------------------

struct DialectCase {
  const char* label;
  SqlDialect dialect;
};
void PrintTo(const DialectCase& c, std::ostream* os) { *os << c.label; }

// One entry per server, named by label; each runs every SqlConsumerTables test.
const DialectCase kServers[] = {
    {"PostgreSql", SqlDialect::PostgreSql}, {"MariaDb", SqlDialect::MySql}, {"Sqlite", SqlDialect::Sql92}};

class SqlConsumerTables : public ::testing::TestWithParam<DialectCase> {
 protected:
  void SetUp() override { OpenOrSkip(GetParam().dialect, dir_, db_); }

  // Runs one statement; its output, or the error.
  CommandResult Sql(const std::string& statement) {
    // A statement goes through a file, the same path as Query, so it needs no shell quoting.
    const std::string file = (dir_ / "statement.sql").string();
    testing::WriteWholeFile(file, statement + "\n");
    return db_->Query(file);
  }

  // Exports the loaded table as a UTF-8 script (CREATE TABLE and the INSERTs) and loads it.
  CommandResult ExportAndLoad(TableDocument& document, const Locale& locale, const std::string& script,
                              bool multirow = false) {
    ExportHost host(document, settings_, locale);
    ExportJob job;
    job.fileName = (dir_ / script).string();
    ExportToSQL(host, job, multirow);
    // Always loaded as UTF-8, matching the code page in settings_.
    return db_->Load(job.fileName, ExportCodePage::Utf8);
  }

  // Writes a table of the fields with one row of the values and loads it into document_.
  void WriteTable(const std::string& table, const std::vector<fx::FieldSpec>& fields,
                  const std::vector<fx::FixtureValue>& values) {
    fx::TableSpec spec;
    spec.fields = fields;
    {
      fx::TableWriter writer(dir_ / (table + ".dat"), spec);
      writer.AppendRecord(values);
      writer.Finish();
    }
    const auto error = document_.Load((dir_ / (table + ".dat")).string(), LoadOptions{});
    ASSERT_FALSE(error.has_value()) << *error;
  }

  // The table's name in SQL of this dialect, as the query files (UTF-8) write it.
  std::string SqlName(const std::string& name) const { return AnsiToUtf8(QuoteName(name, settings_)); }

  std::unique_ptr<Database> db_;
  ScratchDir dir_;
  // GetParam already works while the fixture is constructed, so the dialect is set before SetUp
  // runs.
  Settings settings_ = [] {
    Settings s;
    s.sqlFormat = GetParam().dialect;
    s.exportCodePage = ExportCodePage::Utf8;
    return s;
  }();
  Locale locale_;
  // locale_ is declared above this member, so it exists when document_ is built from it.
  TableDocument document_{locale_};
};

// The end of a client's output, where its error is: a failing INSERT is echoed whole.
std::string Tail(const std::string& output) {
  // Keeps the last 600 characters behind "..."; a shorter output is returned whole.
  return output.size() > 600 ? "..." + output.substr(output.size() - 600) : output;
}

// The fixtures that open: all but the one whose signature is broken on purpose.
std::vector<std::string> OpeningFixtures(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().extension() == ".dat" && entry.path().stem() != "badsig6") names.push_back(entry.path().stem());
  // Sorted so the fixtures always run in the same order.
  std::sort(names.begin(), names.end());
  return names;
}

// Each table is copied under a name of its own per run (the table name comes from the file
// name), so a table left by an earlier run is never appended to.
TEST_P(SqlConsumerTables, EverySharedFixtureLoadsWithAllItsRows) {
  const auto fixtures = testing::SharedFixturesDir();
  // Without the shared fixtures directory the whole test skips.
  if (!fixtures) GTEST_SKIP() << "shared fixtures not found (TESSALY_FIXTURES)";
  const std::vector<std::string> names = OpeningFixtures(*fixtures);
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string table = name + "_" + std::to_string(::getpid());
    for (const char* extension : {".dat", ".blb"}) {
      const std::filesystem::path from = *fixtures / (name + extension);
      // The .blb file is copied only when the fixture has one.
      if (std::filesystem::exists(from)) std::filesystem::copy_file(from, dir_ / (table + extension));
    }
    Locale locale;
    TableDocument document(locale);
    LoadOptions options;
    // The password is given as the command-line password, so protected fixtures open too.
    options.passwords.commandLine = "Secret1";
    const auto error = document.Load((dir_ / (table + ".dat")).string(), options);
    ASSERT_FALSE(error.has_value()) << *error;

    // Each table is exported both ways. The count and the DROP run before the assertions, so a
    // failed load still removes its table.
    for (const bool multirow : {false, true}) {
      SCOPED_TRACE(multirow ? "multirow" : "single-row");
      const CommandResult load = ExportAndLoad(document, locale, table + ".sql", multirow);
      const CommandResult count = Sql("SELECT COUNT(*) FROM " + table + ";");
      Sql("DROP TABLE " + table + ";");
      ASSERT_EQ(load.exitCode, 0) << Tail(load.output);
      ASSERT_EQ(count.exitCode, 0) << Tail(count.output);
      // The server's row count must equal the document's row count.
      EXPECT_EQ(std::stoll(count.output), document.Page().rows.Count());
    }
  }
}

// Field names that are keywords of one server or another, or hold characters no bare name
// can, in a table whose name needs quoting too; each value reads back under its name.
TEST_P(SqlConsumerTables, ReservedAndOddFieldNamesRoundTrip) {
  const std::vector<std::string> names = {"Dec",
                                          "Order",
                                          "User",
                                          "Desc",
                                          "Key",
                                          "Group",
                                          "Range",
                                          "Window",
                                          "Offset",
                                          "Analyze",
                                          "Glob",
                                          "Binary",
                                          "Regexp",
                                          "Vacuum",
                                          "Keys",
                                          "Div",
                                          "Sql",
                                          "Usage",
                                          "Array",
                                          "Returning",
                                          "Pragma",
                                          "Isnull",
                                          "a-b",
                                          "x/y",
                                          "p(q)",
                                          "it's",
                                          "say \"hi\"",
                                          "back`tick",
                                          "semi;colon",
                                          "cost$",
                                          "Gr\xf6\xdf"
                                          "e",
                                          "caf\xe9 cr\xe8me"};
  // ID comes first; each named field i gets the value 100 + i, so a value read back under the
  // wrong name shows.
  std::vector<fx::FieldSpec> fields = {fx::MakeField("ID", fx::type::kInteger)};
  std::vector<fx::FixtureValue> values = {std::int64_t{1}};
  for (std::size_t i = 0; i < names.size(); ++i) {
    fields.push_back(fx::MakeField(names[i], fx::type::kInteger));
    values.emplace_back(static_cast<std::int64_t>(100 + i));
  }
  // A space and a hyphen make the table name need quoting as well; the pid keeps runs apart.
  const std::string table = "Order by-" + std::to_string(::getpid());
  WriteTable(table, fields, values);

  const CommandResult load = ExportAndLoad(document_, locale_, "names.sql");
  std::vector<std::string> readbacks;
  for (const std::string& name : names) readbacks.push_back(db_->Readback(SqlName(name), Readback::Integer));
  const std::string query = (dir_ / "query.sql").string();
  testing::WriteWholeFile(query, SelectRows(GetParam().dialect, readbacks, SqlName(table)));
  const CommandResult read = db_->Query(query);
  // The table is dropped before the assertions, so a failure does not leave it behind.
  Sql("DROP TABLE " + SqlName(table) + ";");
  ASSERT_EQ(load.exitCode, 0) << Tail(load.output);
  ASSERT_EQ(read.exitCode, 0) << Tail(read.output);
  std::string line = read.output;
  if (!line.empty() && line.back() == '\n') line.pop_back();
  // The table has a single row, so the whole output is one line of values.
  const std::vector<std::string> got = Split(line, '|');
  ASSERT_EQ(got.size(), names.size()) << read.output;
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(got[i], std::to_string(100 + i)) << names[i];
}

// Every keyword the server itself lists, as a field name: the ones left bare must be ones
// the server takes bare.
TEST_P(SqlConsumerTables, EveryKeywordOfTheServerLoadsAsAFieldName) {
  const std::vector<std::string> keywords = db_->Keywords();
  // More than 100 words shows that a real keyword list came back and not an empty or failed query.
  ASSERT_GT(keywords.size(), 100u);
  std::vector<fx::FieldSpec> fields = {fx::MakeField("ID", fx::type::kInteger)};
  std::vector<fx::FixtureValue> values = {std::int64_t{1}};
  for (const std::string& keyword : keywords) {
    // Skipped in the two spellings listed, so the ID field is not declared twice.
    if (keyword == "ID" || keyword == "id") continue;
    fields.push_back(fx::MakeField(keyword, fx::type::kShort));
    values.emplace_back(std::int64_t{7});
  }
  const std::string table = "keywords_" + std::to_string(::getpid());
  WriteTable(table, fields, values);

  const CommandResult load = ExportAndLoad(document_, locale_, "keywords.sql");
  const CommandResult count = Sql("SELECT COUNT(*) FROM " + table + ";");
  Sql("DROP TABLE " + table + ";");
  ASSERT_EQ(load.exitCode, 0) << Tail(load.output);
  ASSERT_EQ(count.exitCode, 0) << Tail(count.output);
  // The single row loaded, so every keyword was accepted as a column name.
  EXPECT_EQ(std::stoll(count.output), 1);
}

INSTANTIATE_TEST_SUITE_P(Databases, SqlConsumerTables, ::testing::ValuesIn(kServers),
                         [](const auto& p) { return std::string(p.param.label); });

// Each server gets a single-row UTF-8 case and a multirow case. PostgreSQL and MariaDB also get an
// ANSI case; SQLite does not.
INSTANTIATE_TEST_SUITE_P(
    Databases, SqlConsumers,
    ::testing::Values(ConsumerCase{"PostgreSql", SqlDialect::PostgreSql, ExportCodePage::Utf8, false},
                      ConsumerCase{"PostgreSqlMultirow", SqlDialect::PostgreSql, ExportCodePage::Utf8, true},
                      ConsumerCase{"PostgreSqlAnsi", SqlDialect::PostgreSql, ExportCodePage::Ansi, false},
                      ConsumerCase{"MariaDb", SqlDialect::MySql, ExportCodePage::Utf8, false},
                      ConsumerCase{"MariaDbMultirow", SqlDialect::MySql, ExportCodePage::Utf8, true},
                      ConsumerCase{"MariaDbAnsi", SqlDialect::MySql, ExportCodePage::Ansi, false},
                      ConsumerCase{"Sqlite", SqlDialect::Sql92, ExportCodePage::Utf8, false},
                      ConsumerCase{"SqliteMultirow", SqlDialect::Sql92, ExportCodePage::Utf8, true}),
    [](const auto& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace tessaly
