// SPSS system files read back by PSPP (pspp-convert to CSV): every value of every case
// compared with the table's cell texts, over a table of our own and every shared fixture.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <fstream>

#include "export/cell_number.h"
#include "export/code_page_output.h"
#include "export/export_dispatch.h"
#include "export/export_rows.h"
#include "export/iso_date.h"
#include "export/spss_dictionary.h"
#include "model/code_page.h"
#include "model/data_grid.h"
#include "model/locale.h"
#include "tests/consumer_support.h"
#include "tests/writer_sample_table.h"

namespace tessaly {
namespace {

using testing::RunCommand;
using Table = std::vector<std::vector<std::string>>;

// Starts with one empty row. A doubled quote inside quotes becomes one quote, line breaks inside
// quotes are kept, a CR outside quotes is dropped, and an LF ends the row. The empty row left by a
// final LF is removed, so "a,b\n" gives one row of two fields.
Table ParseCsv(const std::string& text) {
  Table rows(1);
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
        field += text[++i];
      else if (c == '"')
        quoted = false;
      else
        field += c;  // CR LF inside a value stays
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().push_back(std::move(field));
      field.clear();
    } else if (c == '\n') {
      rows.back().push_back(std::move(field));
      field.clear();
      rows.emplace_back();
    } else if (c != '\r') {
      field += c;
    }
  }
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

std::string Two(int v) { return ZeroPadded(v, 2); }

// How PSPP writes a date, time or date-time value to CSV; " " for the missing value.
std::string PsppDate(const std::string& text, const Locale& locale, SpssValueKind kind) {
  const auto parts = ReadDateTimeText(text, locale);
  // Text that cannot be read as a date or time is the missing value.
  if (!parts) return " ";
  const std::string time = Two(parts->time.hour) + ":" + Two(parts->time.minute) + ":" + Two(parts->time.second);
  if (kind == SpssValueKind::Time) return time;
  const CalendarDate& d = parts->date;
  // Dates before 15 October 1582 come out as missing: 1582-10-14 gives " ", while 1582-10-15 gives
  // a date.
  if (d.year < 1582 || (d.year == 1582 && (d.month < 10 || (d.month == 10 && d.day < 15)))) return " ";
  // Written as month/day/four-digit year; a date-time adds a blank and the time.
  const std::string date = Two(d.month) + "/" + Two(d.day) + "/" + ZeroPadded(d.year, 4);
  return kind == SpssValueKind::DateTime ? date + " " + time : date;
}

// Text PSPP can give back as it is: no control bytes but line breaks and tabs, and no byte
// Windows-1252 leaves undefined.
bool Comparable(const std::string& text) {
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && c != '\r' && c != '\n' && c != '\t') || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 ||
        b == 0x9D || b == 0x7F)
      return false;
  }
  return true;
}

// Exports the grid and compares PSPP's reading with the cell texts.
void CheckSav(ExportHost& host, const GridModel& grid, const std::string& path) {
  // Exports the grid as .SAV to path, then has pspp-convert write it to path.csv.
  ExportToFile(host, ExportJob{path, "", "", -1, -1}, ".SAV", grid);
  const std::string csv = path + ".csv";
  const auto converted = RunCommand("pspp-convert " + testing::ShellQuoted(path) + " " + testing::ShellQuoted(csv));
  ASSERT_EQ(converted.exitCode, 0) << converted.output;
  std::ifstream in(csv, std::ios::binary);
  const Table table = ParseCsv({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
  const std::vector<std::int32_t> columns = ExportedColumns(host, grid, "");
  const std::vector<SpssVariable> variables = SpssVariablesOf(host, grid, columns);
  const std::int32_t rows = LastDataRow(host, grid);
  // The CSV's first row holds the variable names, so it has one row more than the grid has data
  // rows.
  ASSERT_EQ(table.size(), static_cast<std::size_t>(rows) + 1);
  for (std::size_t k = 0; k < variables.size(); ++k) {
    std::string name = variables[k].name;
    // Variable names are compared without regard to case.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string got = table[0].at(k);
    for (char& c : got) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(got, name);
  }
  int notCompared = 0;
  const Locale& locale = host.RegionalSettings();
  for (std::int32_t row = 1; row <= rows; ++row) {
    const auto& values = table[static_cast<std::size_t>(row)];
    ASSERT_EQ(values.size(), variables.size()) << "case " << row;
    for (std::size_t k = 0; k < variables.size(); ++k) {
      const SpssVariable& v = variables[k];
      const std::string text = ExportCellText(host, grid, columns[k], row);
      const std::string& got = values[k];
      const std::string where = "case " + std::to_string(row) + " variable " + v.name + " (\"" + text + "\")";
      if (v.kind == SpssValueKind::Number) {
        // Number text is parsed with the host's locale. Text that cannot be parsed, and the lowest
        // double, must both read back as a blank.
        const auto value = ParseCellNumber(text, locale);
        if (!value || *value == -DBL_MAX) {  // the lowest double is SPSS's missing value
          EXPECT_EQ(got, " ") << where;
          continue;
        }
        // The CSV number is read back with strtod and must equal the parsed value exactly.
        EXPECT_EQ(std::strtod(got.c_str(), nullptr), *value) << where << " read " << got;
      } else if (v.kind != SpssValueKind::Text) {
        EXPECT_EQ(got, PsppDate(text, locale, v.kind)) << where;
      } else {
        // Text is first cut to the variable's width. Trailing blanks are then dropped, and the
        // expected text is converted from the code page to UTF-8 before it is compared.
        std::string expected = text.substr(0, static_cast<std::size_t>(v.width));
        if (!Comparable(expected)) {
          ++notCompared;
          continue;
        }
        while (!expected.empty() && expected.back() == ' ') expected.pop_back();
        // PSPP's CSV ends lines inside values with LF alone.
        EXPECT_EQ(got, AnsiToUtf8(ReplaceCrLf(expected, "\n"))) << where;
      }
    }
  }
  // Skipped texts are only reported; they don't fail the test.
  if (notCompared > 0) std::cout << "  " << notCompared << " texts of binary bytes not compared\n";
}

bool HavePspp() { return testing::HaveProgram("pspp-convert"); }

TEST(SavConsumers, PsppReadsEveryValueOfTheSampleTable) {
  if (!HavePspp()) GTEST_SKIP() << "pspp-convert not installed";
  testing::ExportTable table(testing::SampleFields(), testing::SampleRecords());
  CheckSav(table.Host(), table.Data(), table.PathOf("s.sav"));
  CheckSav(table.Host(), table.Structure(), table.PathOf("structure.sav"));
}

TEST(SavConsumers, PsppReadsEverySharedFixture) {
  if (!HavePspp()) GTEST_SKIP() << "pspp-convert not installed";
  testing::ScratchDir out;
  // Each loaded fixture exports to its own .sav in out, and the count of tables checked is
  // returned.
  const int tables = testing::ForEachSharedFixture([&](testing::LoadedFixture& fixture) {
    SCOPED_TRACE(fixture.name);
    CheckSav(*fixture.host, fixture.document.Data(), (out / (fixture.name + ".sav")).string());
  });
  if (tables < 0) GTEST_SKIP() << "shared fixtures not found (TESSALY_FIXTURES)";
  // At least 20 fixture tables must have been checked.
  EXPECT_GE(tables, 20);
}

}  // namespace
}  // namespace tessaly
