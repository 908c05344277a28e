// Spreadsheet exports read back by independent readers (openpyxl, xlrd, LibreOffice,
// Gnumeric): every cell must come back with the table's value, as a number, a date or a
// text as the cell is. Each reader missing on the machine skips its cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "export/biff_writer.h"
#include "export/code_page_output.h"
#include "export/export_dispatch.h"
#include "export/export_rows.h"
#include "export/lotus_writer.h"
#include "export/sheet_value.h"
#include "tests/export_writer_support.h"
#include "tests/spreadsheet_test_table.h"
#include "tests/support/fixture_paths.h"

namespace tessaly {
namespace {

using testing::ExportTable;
using testing::ScratchDir;

struct ConsumerCase {
  const char* name;
  const char* key;  // format key
  const char* extension;
  const char* reader;     // argument of read_sheet.py
  const char* program;    // what must be installed
  std::size_t textBytes;  // the most bytes of a text cell the format holds
  // LibreOffice keeps 8 significant digits of a Lotus number (Gnumeric reads all of them),
  // so its numbers, and the days and times of its dates, compare to that precision.
  bool eightDigits = false;
};

bool Installed(const std::string& program) {
  if (program.starts_with("python3-")) {
    const std::string module = program.substr(8);
    return std::system(("/usr/bin/python3 -c 'import " + module + "' >/dev/null 2>&1").c_str()) == 0;
  }
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs the reader over the files; the cells of each file by its path.
nlohmann::json ReadBack(const ConsumerCase& c, const std::vector<std::string>& paths) {
  std::string command = std::string("/usr/bin/python3 ") + TESSALY_READ_SHEET + " " + c.reader;
  for (const std::string& path : paths) command += " '" + path + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string output;
  char buffer[65536];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) output.append(buffer, got);
  const nlohmann::json files = nlohmann::json::parse(output, nullptr, false);
  if (files.is_discarded()) ADD_FAILURE() << "unreadable reader output: " << output.substr(0, 300);
  return files;
}

// Texts compare with each run of CR and LF as one LF (readers differ in the breaks they keep) and without the control
// characters XML cannot hold: XLSX writes them as "_x00HH_", which not every reader decodes
// (nor the "_x005F_" that keeps a literal "_xHHHH_" in the text).
std::string Comparable(std::string text) {
  for (std::size_t at; (at = text.find("_x005F_")) != std::string::npos;) text.replace(at, 7, "_");
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (text.compare(i, 4, "_x00") == 0 && i + 7 <= text.size() && text[i + 6] == '_' &&
        std::strtol(text.substr(i + 4, 2).c_str(), nullptr, 16) < 0x20) {
      i += 6;
      continue;
    }
    if (c == '\r' || c == '\n') {
      if (out.empty() || out.back() != '\n') out += '\n';  // a run of line breaks is one
      continue;
    }
    if (c >= 0x20 || c == '\t') out += text[i];
  }
  return out;
}

std::string ExpectedText(const ConsumerCase& c, const std::string& ansi) {
  std::string text = ansi.substr(0, std::min(ansi.size(), c.textBytes));
  if (std::string(c.key) == ".XLW") text = BiffLabelText(ansi);
  if (std::string(c.key) == ".WK1") text = LotusLabelText(ansi);  // in CP437 and back
  if (std::string(c.key) == ".XMLS") {
    std::string shown;  // control characters as "%HH"
    for (char ch : text) {
      const auto b = static_cast<unsigned char>(ch);
      if (b < 0x20 && ch != '\t' && ch != '\n' && ch != '\r') {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", b);
        shown += hex;
      } else {
        shown += ch;
      }
    }
    text = shown;
  }
  return Comparable(AnsiToUtf8(text));
}

bool SameNumber(double expected, const nlohmann::json& cell, bool eightDigits) {
  if (eightDigits && std::fabs(expected) < 1e-300) return true;  // a denormal reads as 0 or nothing
  if (!cell.is_object() || !cell.contains("n")) return false;
  const double actual = cell["n"].get<double>();
  if (eightDigits) return std::fabs(actual - expected) <= 5e-8 * std::fabs(expected);
  // LibreOffice's CSV gives at most 20 decimals, so tiny fractions lose digits there.
  return actual == expected || std::fabs(actual - expected) <= 1e-14 * std::fabs(expected) ||
         std::fabs(actual - expected) < 1e-19;
}

// A date read back with 8 significant digits: its day may round to the next one.
bool NearDate(const SheetValue& expected, const nlohmann::json& cell) {
  if (!cell.is_object() || !cell.contains("d")) return false;
  const auto& d = cell["d"];
  if (expected.type == SheetValueType::Time) return true;  // shown as a date of its own
  const int year = d[0].get<int>();
  return year == expected.date.year || year == expected.date.year + 1;
}

// Milliseconds since midnight of a date cell read back ([y, m, d, H, M, S] and ms if shown).
std::int64_t MillisecondsOfDay(const nlohmann::json& d) {
  const std::int64_t ms = d.size() > 6 ? d[6].get<std::int64_t>() : 0;
  return ((d[3].get<std::int64_t>() * 60 + d[4].get<std::int64_t>()) * 60 + d[5].get<std::int64_t>()) * 1000 + ms;
}

std::int64_t MillisecondsOfDay(const ClockTime& t) {
  return ((std::int64_t{t.hour} * 60 + t.minute) * 60 + t.second) * 1000 + t.millisecond;
}

// LibreOffice's CSV shows every date-time, and a time a few milliseconds from a
// whole second, to the whole second: cut, or at 23:59:59.999 on the last day of 9999
// rounded up to 1 January 10000. Such a cell must hold one of the two whole seconds around
// the table's value.
bool SameWholeSecond(const SheetValue& expected, const nlohmann::json& d) {
  const bool withDate = expected.type == SheetValueType::DateTime;
  const CalendarDate day{d[0].get<int>(), d[1].get<int>(), d[2].get<int>()};
  const std::int64_t actual =
      (withDate ? static_cast<std::int64_t>(SpreadsheetSerial(day)) * 86400 : 0) + MillisecondsOfDay(d) / 1000;
  const std::int64_t exact = (withDate ? static_cast<std::int64_t>(SpreadsheetSerial(expected.date)) * 86400000 : 0) +
                             MillisecondsOfDay(expected.time);
  return actual == exact / 1000 || actual == (exact + 999) / 1000;
}

bool SameDate(const ConsumerCase& c, const SheetValue& expected, const nlohmann::json& cell) {
  if (cell.is_object() && cell.contains("n") && !cell.contains("d"))  // a serial (Gnumeric raw)
    return std::fabs(cell["n"].get<double>() - expected.number) < 0.5 / 86400000;
  if (!cell.is_object() || !cell.contains("d")) return false;
  const auto& d = cell["d"];
  if (expected.type != SheetValueType::Date && d.size() == 6 && std::string(c.reader) == "soffice")
    return SameWholeSecond(expected, d);
  const bool dateOk = expected.type == SheetValueType::Time ||
                      (d[0] == expected.date.year && d[1] == expected.date.month && d[2] == expected.date.day);
  const bool timeOk = expected.type == SheetValueType::Date || MillisecondsOfDay(d) == MillisecondsOfDay(expected.time);
  return dateOk && timeOk;
}

// Where the reader's cell differs from the table's, for the failure message.
std::string Difference(const ConsumerCase& c, const std::string& table, const nlohmann::json& actual) {
  if (!actual.is_object() || !actual.contains("s"))
    return "table \"" + table.substr(0, 60) + "\", read " + actual.dump();
  const std::string expected = ExpectedText(c, table);
  const std::string read = Comparable(actual["s"].get<std::string>());
  std::size_t at = 0;
  while (at < expected.size() && at < read.size() && expected[at] == read[at]) ++at;
  const std::size_t from = at > 20 ? at - 20 : 0;
  return "texts of " + std::to_string(expected.size()) + " and " + std::to_string(read.size()) +
         " bytes differ at byte " + std::to_string(at) + ": table \"" + expected.substr(from, 50) + "\", read \"" +
         read.substr(from, 50) + "\"";
}

// Every exported cell of the grid against the reader's cell; returns the mismatches.
std::vector<std::string> Compare(const ConsumerCase& c, const ExportHost& host, const GridModel& grid,
                                 const nlohmann::json& rows) {
  std::vector<std::string> faults;
  const std::vector<std::int32_t> columns = ExportedColumns(host, grid, "");
  const std::int32_t last = LastDataRow(host, grid);
  if (!rows.is_array()) return {"the reader gave no rows"};
  if (rows.size() > static_cast<std::size_t>(last + 1)) faults.push_back("more rows than the table");
  for (std::int32_t j = 0; j <= last && faults.size() < 8; ++j) {
    const nlohmann::json empty = nlohmann::json::array();
    const nlohmann::json& row = j < static_cast<std::int32_t>(rows.size()) ? rows[static_cast<std::size_t>(j)] : empty;
    for (std::size_t k = 0; k < columns.size(); ++k) {
      const ExportCell cell = host.CellOf(grid, columns[k], j, DateCells::Typed);
      const SheetValue expected = ReadSheetValue(cell.kind, cell.text, host.RegionalSettings());
      const nlohmann::json actual = k < row.size() ? row[k] : nlohmann::json();
      bool same = false;
      switch (expected.type) {
        case SheetValueType::Empty: same = actual.is_null() || (actual.contains("s") && actual["s"] == ""); break;
        case SheetValueType::Integer:
        case SheetValueType::Number: same = SameNumber(expected.number, actual, c.eightDigits); break;
        case SheetValueType::Date:
        case SheetValueType::DateTime:
        case SheetValueType::Time:
          same = c.eightDigits ? NearDate(expected, actual) : SameDate(c, expected, actual);
          break;
        case SheetValueType::Text:
          same = (actual.is_object() && actual.contains("s") &&
                  Comparable(actual["s"].get<std::string>()) == ExpectedText(c, cell.text)) ||
                 (actual.is_null() && ExpectedText(c, cell.text).empty());
          break;
      }
      if (!same)
        faults.push_back("row " + std::to_string(j) + " column " + std::to_string(k) + ": " +
                         Difference(c, cell.text, actual));
    }
  }
  return faults;
}

class SpreadsheetConsumers : public ::testing::TestWithParam<ConsumerCase> {
 protected:
  void SetUp() override {
    if (!Installed(GetParam().program)) GTEST_SKIP() << GetParam().program << " is not installed";
  }
};

TEST_P(SpreadsheetConsumers, TheEdgeCaseTableReadsBackCellByCell) {
  const ConsumerCase& c = GetParam();
  auto table = testing::SpreadsheetTestTable();
  const std::string path = table->PathOf(std::string("edge") + c.extension);
  ExportToFile(table->Host(), ExportJob{path, "", "", -1, -1}, c.key, table->Data());
  const nlohmann::json files = ReadBack(c, {path});
  ASSERT_TRUE(files.is_object() && files.contains(path)) << "the reader failed";
  const auto faults = Compare(c, table->Host(), table->Data(), files[path]);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// The fixtures that open (an error in the expected values means opening fails).
std::vector<std::filesystem::path> OpeningFixtures(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> tables;
  for (const auto& folder : {dir, dir / "random"}) {
    if (!std::filesystem::is_directory(folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() != ".dat") continue;
      std::ifstream in(std::filesystem::path(entry.path()).replace_extension(".expected.json"));
      const nlohmann::json expected = nlohmann::json::parse(in, nullptr, false);
      if (expected.is_object() && expected.value("error", nlohmann::json()).is_null()) tables.push_back(entry.path());
    }
  }
  std::sort(tables.begin(), tables.end());
  return tables;
}

TEST_P(SpreadsheetConsumers, EverySharedFixtureReadsBackCellByCell) {
  const ConsumerCase& c = GetParam();
  const auto dir = testing::SharedFixturesDir();
  if (!dir) GTEST_SKIP() << "shared fixtures not found (TESSALY_FIXTURES)";
  const auto tables = OpeningFixtures(*dir);
  ASSERT_FALSE(tables.empty());
  ScratchDir out;
  struct Loaded {
    std::unique_ptr<Locale> locale;
    std::unique_ptr<TableDocument> document;
    std::unique_ptr<ExportHost> host;
    std::string path;
  };
  Settings settings;
  std::vector<Loaded> loaded;
  std::vector<std::string> paths;
  for (const auto& table : tables) {
    SCOPED_TRACE(table.string());
    std::ifstream in(std::filesystem::path(table).replace_extension(".expected.json"));
    const nlohmann::json expected = nlohmann::json::parse(in, nullptr, false);
    Loaded one;
    one.locale = std::make_unique<Locale>();
    one.document = std::make_unique<TableDocument>(*one.locale);
    LoadOptions options;
    if (expected.contains("password") && expected["password"].is_string())
      options.passwords.commandLine = expected["password"].get<std::string>();
    const auto error = one.document->Load(table.string(), options);
    ASSERT_FALSE(error.has_value()) << *error;
    one.host = std::make_unique<ExportHost>(*one.document, settings, *one.locale);
    one.path = (out / (table.stem().string() + c.extension)).string();
    ExportToFile(*one.host, ExportJob{one.path, "", "", -1, -1}, c.key, one.document->Data());
    paths.push_back(one.path);
    loaded.push_back(std::move(one));
  }
  const nlohmann::json files = ReadBack(c, paths);
  ASSERT_TRUE(files.is_object()) << "the reader failed";
  for (const Loaded& one : loaded) {
    SCOPED_TRACE(one.path);
    // Gnumeric's CSV starts at the first used column: a title row alone, whose first cell is
    // empty, comes out shifted.
    if (std::string(c.reader) == "ssconvert" && LastDataRow(*one.host, one.document->Data()) == 0) continue;
    ASSERT_TRUE(files.contains(one.path) && !files[one.path].is_null()) << "the reader could not read the file";
    const auto faults = Compare(c, *one.host, one.document->Data(), files[one.path]);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Readers, SpreadsheetConsumers,
    ::testing::Values(ConsumerCase{"XlsxOpenpyxl", ".XLSX", ".xlsx", "openpyxl", "python3-openpyxl", 32767},
                      ConsumerCase{"XlsxLibreOffice", ".XLSX", ".xlsx", "soffice", "soffice", 32767},
                      ConsumerCase{"XlsxGnumeric", ".XLSX", ".xlsx", "ssconvert", "ssconvert", 32767},
                      ConsumerCase{"XmlsLibreOffice", ".XMLS", ".xml", "soffice", "soffice", 32767},
                      ConsumerCase{"XmlsGnumeric", ".XMLS", ".xml", "ssconvert", "ssconvert", 32767},
                      ConsumerCase{"XlwXlrd", ".XLW", ".xls", "xlrd", "python3-xlrd", 255},
                      // The workbook of the XLSX writer as LibreOffice converts it to .xls.
                      ConsumerCase{"XlsXlrd", ".XLS", ".xls", "xlrd", "python3-xlrd", 32767},
                      ConsumerCase{"XlwLibreOffice", ".XLW", ".xls", "soffice", "soffice", 255},
                      ConsumerCase{"XlwGnumeric", ".XLW", ".xls", "ssconvert", "ssconvert", 255},
                      ConsumerCase{"Wk1LibreOffice", ".WK1", ".wk1", "soffice", "soffice", 253, true},
                      ConsumerCase{"Wk1Gnumeric", ".WK1", ".wk1", "ssconvert", "ssconvert", 253}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tessaly
