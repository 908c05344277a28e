// Access files read back by mdbtools: mdb-tables lists the table, mdb-schema its columns
// and mdb-export every value of every record, compared with the table's cell texts, over
// a table of our own and every shared fixture. A second export appends to the table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "export/access_writer.h"
#include "export/cell_number.h"
#include "export/export_dispatch.h"
#include "export/export_rows.h"
#include "export/iso_date.h"
#include "model/code_page.h"
#include "tests/consumer_support.h"
#include "tests/writer_sample_table.h"

namespace tessaly {
namespace {

using json = nlohmann::json;
using testing::RunCommand;
using testing::ShellQuoted;

constexpr const char* kNull = "~NULL~";

// The records as mdb-export gives them: binary values in hex, Null as ~NULL~.
constexpr const char* kReader = R"(
import csv, io, json, subprocess, sys
out = subprocess.run(['mdb-export', '-b', 'hex', '-0', '~NULL~', '-D', '%Y-%m-%d %H:%M:%S',
                      '-T', '%Y-%m-%d %H:%M:%S', sys.argv[1], sys.argv[2]],
                     check=True, capture_output=True).stdout.decode('utf-8')
csv.field_size_limit(1 << 30)
rows = list(csv.reader(io.StringIO(out, newline='')))
print(json.dumps({'header': rows[0], 'rows': rows[1:]}))
)";

bool HaveMdbTools() { return testing::HaveProgram("mdb-export") && testing::HaveProgram("mdb-tables"); }

json ReadBack(const std::string& mdb, const std::string& table, const std::filesystem::path& scratch) {
  const std::string script = (scratch / "read_mdb.py").string();
  std::ofstream(script) << kReader;
  const auto result =
      RunCommand("/usr/bin/python3 " + script + " " + ShellQuoted(mdb) + " " + ShellQuoted(table), false);
  EXPECT_EQ(result.exitCode, 0) << mdb;
  return result.exitCode == 0 ? json::parse(result.output) : json();
}

// "YYYY-MM-DD HH:MM:SS" of a date-time value as mdbtools shows it: the time rounded to the
// second (23:59:59.5 shows as 24:00:00).
std::string MdbToolsDateTime(const DateTimeParts& parts, double value) {
  const double day = std::trunc(value);
  const auto seconds = static_cast<long>(std::fabs(value - day) * 86400.0 + 0.5);
  char clock[64];
  std::snprintf(clock, sizeof clock, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return IsoDateText(parts.date) + " " + clock;
}

struct Check {
  std::optional<std::string> expected;  // nothing: mdbtools cannot show the value
  bool number = false;
  double tolerance = 0.0;  // absolute, beyond the last digit of a double
};

// mdbtools shows a text up to its first NUL character.
std::string UpToNul(const std::string& text) { return text.substr(0, text.find('\0')); }

// What mdb-export should show for one cell in the column; values the field cannot take
// are written empty (Null where the field holds no text or bytes).
Check Expected(const ExportHost& host, const JetColumn& column, std::int32_t sourceType, std::int32_t gridColumn,
               std::int32_t row) {
  const bool isNull = host.IsNullCell(gridColumn, row);
  const std::string text = host.ExportText(host.DataGrid(), gridColumn, row);
  const Locale& locale = host.RegionalSettings();
  if (column.type == JetType::Boolean) return {text == "True" ? "1" : "0"};
  if (isNull) return {kNull};
  switch (column.type) {
    case JetType::Text: return {text.size() * 2 > column.length ? std::string() : AnsiToUtf8(UpToNul(text))};
    case JetType::Memo: return {AnsiToUtf8(UpToNul(text))};
    case JetType::Binary: return {text.size() > column.length ? std::string() : testing::UpperHex(text)};
    case JetType::Ole: return {testing::UpperHex(text)};
    case JetType::Long: {
      const std::string number = NumberTextWithPoint(text, locale);
      if (!IsIntegerText(number) || number.size() > 11 ||
          std::stoll(number) != static_cast<std::int32_t>(std::stoll(number)))
        return {kNull};
      return {number};
    }
    case JetType::Currency:
    case JetType::Double: {
      const auto value = ParseCellNumber(text, locale);
      if (!value || (column.type == JetType::Currency && std::fabs(*value) > 922337203685477.5)) return {kNull};
      // Currency keeps four decimals.
      return {NumberTextWithPoint(text, locale), true, column.type == JetType::Currency ? 0.0000501 : 0.0};
    }
    case JetType::DateTime: {
      const auto parts = ReadDateTimeText(text, locale);
      if (!parts) return {kNull};
      const DateTimeParts stored = PartsForField(*parts, sourceType);
      const double value = DateTimeValue(stored);
      // mdbtools shows no day before 30 December 1899 (nor after the year 4637).
      if (value < 0.0 || value > 1e6) return {std::nullopt};
      return {MdbToolsDateTime(stored, value)};
    }
    default: return {std::nullopt};
  }
}

// mdbtools writes doubles with 16 significant digits ("%.16g"), which need not read back
// as the same double (the largest reads as infinity): the double's own 16 digits must
// be what it wrote.
bool SameNumber(const std::string& want, const std::string& got, double tolerance) {
  const double a = std::strtod(want.c_str(), nullptr);
  const double b = std::strtod(got.c_str(), nullptr);
  if (tolerance > 0) return std::fabs(a - b) <= tolerance;
  char digits[40];
  std::snprintf(digits, sizeof digits, "%.16g", a);
  return a == b || got == digits;
}

// Exports the data grid `copies` times into the file and compares what mdbtools reads.
void CheckMdb(ExportHost& host, const std::string& path, const std::filesystem::path& scratch, int copies = 1) {
  const GridModel& grid = host.DataGrid();
  for (int copy = 0; copy < copies; ++copy) ExportToFile(host, ExportJob{path, "", "", -1, -1}, ".MDB", grid);
  const std::string table = host.TableName();
  EXPECT_EQ(RunCommand("mdb-tables -1 " + ShellQuoted(path)).output, table + "\n");
  const json back = ReadBack(path, table, scratch);
  ASSERT_TRUE(back.is_object());
  std::vector<std::int32_t> columns;
  for (std::int32_t column = 1; column < grid.ColCount(); ++column) columns.push_back(column);
  ASSERT_EQ(back["header"].size(), columns.size());
  const std::int32_t rows = LastDataRow(host, grid);
  ASSERT_EQ(back["rows"].size(), static_cast<std::size_t>(rows * copies));
  int unverified = 0;
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const DatabaseField field = DatabaseFieldOf(host, columns[k], static_cast<std::int32_t>(k));
    const JetColumn column = AccessColumnOf(field);
    // The CSV reading takes the double quotes of a quoted name as quotes.
    std::string name = AnsiToUtf8(column.name);
    if (name.size() > 1 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    EXPECT_EQ(back["header"][k], name);
    for (std::size_t line = 0; line < back["rows"].size(); ++line) {
      const auto row = static_cast<std::int32_t>(line % static_cast<std::size_t>(rows)) + 1;
      const Check want = Expected(host, column, field.sourceType, columns[k], row);
      const std::string got = back["rows"][line][k];
      if (!want.expected) {
        ++unverified;
        continue;
      }
      // mdbtools shows an empty text (a value of no bytes) as Null.
      if (*want.expected == "" && got == kNull) continue;
      if (want.number)
        EXPECT_TRUE(SameNumber(*want.expected, got, want.tolerance))
            << "row " << row << ", " << field.name << ": expected " << *want.expected << ", read " << got;
      else
        EXPECT_EQ(got, *want.expected) << "row " << row << ", " << field.name;
    }
  }
  if (unverified > 0) std::cout << "  " << unverified << " dates before 1900 mdbtools does not show\n";
}

TEST(MdbConsumers, MdbToolsReadEveryValueOfTheSampleTableAndAppends) {
  if (!HaveMdbTools()) GTEST_SKIP() << "mdbtools not installed";
  testing::ExportTable table(testing::SampleFields(), testing::SampleRecords());
  CheckMdb(table.Host(), table.PathOf("t.mdb"), table.Dir().Path(), 2);
  const std::string schema = RunCommand("mdb-schema " + ShellQuoted(table.PathOf("t.mdb"))).output;
  for (const char* column :
       {"[ID]\t\t\tLong Integer", "[\"Customer Name\"]\t\t\tText (21)", "[Price]\t\t\tCurrency", "[Ratio]\t\t\tDouble",
        "[Born]\t\t\tDateTime", "[Active]\t\t\tBoolean NOT NULL", "[Notes]\t\t\tMemo/Hyperlink", "[Photo]\t\t\tOLE"})
    EXPECT_NE(schema.find(column), std::string::npos) << column << "\n" << schema;
  // A Boolean shows as a check box in Access.
  EXPECT_EQ(RunCommand("mdb-prop " + ShellQuoted(table.PathOf("t.mdb")) + " t").output,
            "name: Active\n\tDisplayControl: 106\n\tFormat: Yes/No\n\n");
}

TEST(MdbConsumers, MdbToolsReadEverySharedFixture) {
  if (!HaveMdbTools()) GTEST_SKIP() << "mdbtools not installed";
  testing::ScratchDir out;
  const int tables = testing::ForEachSharedFixture([&](testing::LoadedFixture& fixture) {
    SCOPED_TRACE(fixture.name);
    CheckMdb(*fixture.host, (out / (fixture.name + ".mdb")).string(), out.Path());
  });
  if (tables < 0) GTEST_SKIP() << "shared fixtures not found (TESSALY_FIXTURES)";
  EXPECT_GE(tables, 20);
}

// ---- Bad input -------------------------------------------------------------------------

std::string ExportError(ExportHost& host, const std::string& path) {
  try {
    ExportToFile(host, ExportJob{path, "", "", -1, -1}, ".MDB", host.DataGrid());
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(MdbWriter, AFileThatIsNoAccessDatabaseIsLeftAlone) {
  testing::ExportTable table(testing::SampleFields(), testing::SampleRecords());
  const std::string path = table.PathOf("t.mdb");
  std::ofstream(path) << "not a database";
  EXPECT_NE(ExportError(table.Host(), path).find("is no Access database"), std::string::npos);
  EXPECT_EQ(FileBytes(path), "not a database");
}

TEST(MdbWriter, ATableWithOtherColumnsIsLeftAlone) {
  testing::ExportTable table(testing::SampleFields(), testing::SampleRecords());
  const std::string path = table.PathOf("t.mdb");
  ASSERT_EQ(ExportError(table.Host(), path), "");
  const std::string before = FileBytes(path);
  // Another table named "t", with other fields.
  testing::ExportTable other({testing::fx::MakeField("Other", testing::fx::type::kInteger)}, {{std::int64_t{1}}});
  const std::string error = ExportError(other.Host(), path);
  EXPECT_NE(error.find("exists with other columns: it has no column \"Other\""), std::string::npos) << error;
  EXPECT_EQ(FileBytes(path), before);
}

TEST(MdbWriter, AValueTheFieldCannotHoldIsEmptyOrStopsTheExport) {
  for (const bool skip : {true, false}) {
    SCOPED_TRACE(skip ? "skipping" : "stopping");
    testing::ExportTable table(testing::SampleFields(), testing::SampleRecords());
    table.settings.breakExportOnException = !skip;
    const std::string path = table.PathOf("t.mdb");
    const std::string error = ExportError(table.Host(), path);
    if (skip) {
      EXPECT_EQ(error, "");
      EXPECT_TRUE(std::filesystem::exists(path));
    } else {
      // "Big" is a 64-bit integer; Access's Long holds 32 bits.
      EXPECT_NE(error.find("Record 1, field \"Big\": \"9007199254740993\" is outside the range of a Long field"),
                std::string::npos)
          << error;
      EXPECT_FALSE(std::filesystem::exists(path));
    }
  }
}

TEST(MdbWriter, AReadOnlyFileIsLeftAsItWas) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write a read-only file";
  testing::ExportTable table(testing::SampleFields(), testing::SampleRecords());
  const std::string path = table.PathOf("t.mdb");
  ASSERT_EQ(ExportError(table.Host(), path), "");
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  const std::string before = FileBytes(path);
  EXPECT_NE(ExportError(table.Host(), path).find("Cannot open the Access file"), std::string::npos);
  EXPECT_EQ(FileBytes(path), before);
}

}  // namespace
}  // namespace tessaly
