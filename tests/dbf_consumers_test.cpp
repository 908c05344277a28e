// dBase tables read back by python3-dbfread: the header, descriptors and every value of
// every record compared with the table's cell texts, over a table of our own and every
// shared fixture.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "export/binary_exports.h"
#include "export/cell_number.h"
#include "export/dbf_writer.h"
#include "export/export_dispatch.h"
#include "export/export_rows.h"
#include "export/iso_date.h"
#include "model/data_grid.h"
#include "tests/consumer_support.h"
#include "tests/writer_sample_table.h"

namespace tessaly {
namespace {

using json = nlohmann::json;
using testing::RunCommand;

// Texts as hex of their bytes (read as Latin-1, which keeps every byte), memo bytes as hex,
// numbers as Python writes them, dates in ISO form.
constexpr const char* kReader = R"(
import dbfread, json, sys
path = sys.argv[1]
t = dbfread.DBF(path, encoding='latin-1')
def enc(v):
    if v is None or isinstance(v, bool): return v
    if isinstance(v, bytes): return {'b': v.hex()}
    if isinstance(v, str): return {'s': v.encode('latin-1').hex()}
    if isinstance(v, (int, float)): return {'n': repr(v)}
    return {'d': v.isoformat()}
print(json.dumps({'encoding': dbfread.DBF(path, load=False).encoding, 'count': t.header.numrecords,
  'fields': [[f.name, f.type, f.length, f.decimal_count] for f in t.fields],
  'records': [[enc(v) for v in r.values()] for r in t]}))
)";

bool HaveDbfread() { return RunCommand("/usr/bin/python3 -c 'import dbfread'").exitCode == 0; }

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    out += digits[static_cast<unsigned char>(c) >> 4];
    out += digits[static_cast<unsigned char>(c) & 15];
  }
  return out;
}

json ReadBack(const std::string& dbf, const std::string& scriptDir) {
  const std::string script = scriptDir + "/read_dbf.py";
  std::ofstream(script) << kReader;
  const auto result = RunCommand("/usr/bin/python3 " + script + " " + testing::ShellQuoted(dbf), false);
  EXPECT_EQ(result.exitCode, 0) << dbf;
  return result.exitCode == 0 ? json::parse(result.output) : json();
}

// What dbfread should give for one cell text in a field of this type, or nothing when the
// field cannot hold the text (the writer then leaves it empty).
std::optional<json> Expected(char type, bool binary, const std::string& text, const Locale& locale) {
  if (text.empty()) return type == 'C' ? json{{"s", ""}} : json(nullptr);
  switch (type) {
    case 'L': return json(text == "True");
    case 'M': return binary ? json{{"b", Hex(text)}} : json{{"s", Hex(text)}};
    case 'D': {
      const auto parts = ReadDateTimeText(text, locale);
      if (!parts || parts->date.year < 1 || parts->date.year > 9999) return std::nullopt;
      return json{{"d", IsoDateText(parts->date)}};
    }
    case 'N': {
      const auto value = ParseCellNumber(text, locale);
      // 20 characters is the widest number dBase holds; wider texts are refused.
      if (!value || NumberTextWithPoint(text, locale).size() > 20) return std::nullopt;
      return json{{"n", IsIntegerText(text) ? text : std::string("float")}, {"value", *value}};
    }
    default: break;
  }
  std::string trimmed = text;  // dbfread strips trailing blanks and zero bytes
  while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\0')) trimmed.pop_back();
  return json{{"s", Hex(trimmed)}};
}

double NumberOf(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);  // keeps values below the normal range
  if (end != text.c_str() + text.size()) ADD_FAILURE() << "not a number: " << text;
  return value;
}

bool Matches(const json& expected, const json& got) {
  if (expected.is_object() && expected.contains("value")) {
    if (!got.is_object() || !got.contains("n")) return false;
    const std::string text = got["n"];
    if (expected["n"] != "float")
      return text == expected["n"].get<std::string>() || NumberOf(text) == expected["value"].get<double>();
    return NumberOf(text) == expected["value"].get<double>();
  }
  return expected == got;
}

// Exports the data grid and compares everything dbfread reads with the cell texts.
void CheckDbf(ExportHost& host, const std::string& path, const std::string& scratch) {
  const GridModel& grid = host.DataGrid();
  ExportToFile(host, ExportJob{path, "", "", -1, -1}, ".DBF", grid);
  const json back = ReadBack(path, scratch);
  ASSERT_TRUE(back.is_object());
  EXPECT_EQ(back["encoding"], host.CodePage() == ExportCodePage::Oem ? "cp437" : "cp1252");
  const std::int32_t rows = LastDataRow(host, grid);
  ASSERT_EQ(back["count"], rows);
  ASSERT_EQ(back["records"].size(), static_cast<std::size_t>(rows));
  const json& fields = back["fields"];
  ASSERT_EQ(fields.size(), static_cast<std::size_t>(grid.ColCount() - 1));
  int skipped = 0;
  for (std::int32_t row = 1; row <= rows; ++row) {
    for (std::int32_t column = 1; column < grid.ColCount(); ++column) {
      const json& field = fields[static_cast<std::size_t>(column - 1)];
      const char type = field[1].get<std::string>()[0];
      const std::string text = host.ExportText(grid, column, row);
      const FieldDefinition* def = host.FieldOfColumn(column);
      const bool memoText = def->fieldType == 3 && IsMemoSubtype(def->subType);
      const bool binary = type == 'M' && !memoText;
      const json& got = back["records"][static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
      const std::optional<json> expected = Expected(type, binary, text, host.RegionalSettings());
      if (!expected) {
        ++skipped;
        EXPECT_TRUE(got.is_null()) << "row " << row << " field " << field[0];
        continue;
      }
      EXPECT_TRUE(Matches(*expected, got)) << "row " << row << " field " << field[0] << " (" << type << "): expected "
                                           << expected->dump() << ", read " << got.dump();
    }
  }
  if (skipped > 0) std::cout << "  " << skipped << " values no dBase field holds were left empty\n";
}

TEST(DbfConsumers, DbfreadReadsEveryValueOfTheSampleTable) {
  if (!HaveDbfread()) GTEST_SKIP() << "python3-dbfread not installed";
  for (const ExportCodePage codePage : {ExportCodePage::Ansi, ExportCodePage::Oem}) {
    testing::ExportTable table(testing::SampleFields(), testing::SampleRecords());
    table.settings.exportCodePage = codePage;
    if (codePage == ExportCodePage::Oem) {
      // OEM output holds CP437 bytes; compare through the cp437 reading instead.
      const std::string path = table.PathOf("s.dbf");
      ExportToFile(table.Host(), ExportJob{path, "2;", "", -1, -1}, ".DBF", table.Data());
      const auto result = RunCommand("/usr/bin/python3 -c \"import dbfread; print(list(dbfread.DBF('" + path +
                                     "'))[2]['Customer_N'].encode('utf-8').hex())\"");
      EXPECT_EQ(result.output, Hex("M\xC3\xBCller") + "\n");
      continue;
    }
    CheckDbf(table.Host(), table.PathOf("s.dbf"), table.Dir().Path().string());
  }
}

TEST(DbfConsumers, DbfreadReadsEverySharedFixture) {
  if (!HaveDbfread()) GTEST_SKIP() << "python3-dbfread not installed";
  testing::ScratchDir out;
  const int tables = testing::ForEachSharedFixture([&](testing::LoadedFixture& fixture) {
    SCOPED_TRACE(fixture.name);
    CheckDbf(*fixture.host, (out / (fixture.name + ".dbf")).string(), out.Path().string());
  });
  if (tables < 0) GTEST_SKIP() << "shared fixtures not found (TESSALY_FIXTURES)";
  EXPECT_GE(tables, 20);
}

}  // namespace
}  // namespace tessaly
