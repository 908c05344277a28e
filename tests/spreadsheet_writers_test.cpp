// The spreadsheet writers' own rules: values as the formats hold them, the records of the
// binary formats, and exports that reach a format's last row.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "export/biff_writer.h"
#include "export/export_dispatch.h"
#include "export/export_limits.h"
#include "export/sheet_text.h"
#include "export/sheet_value.h"
#include "tests/export_writer_support.h"
#include "tests/spreadsheet_test_table.h"

namespace tessaly {
namespace {

using testing::ExportTable;
using testing::ReadWholeFile;
namespace fx = tessaly::fixture;

// One row of the ReadSheetValue table: a cell kind and its text go in, and the expected type and
// number come out.
struct ValueCase {
  const char* name;
  ExportCellKind kind;
  const char* text;
  SheetValueType type;
  double number;
};

class SheetValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(SheetValues, ReadFromKindAndText) {
  const ValueCase& c = GetParam();
  Locale locale;
  const SheetValue value = ReadSheetValue(c.kind, c.text, locale);
  EXPECT_EQ(value.type, c.type);
  // The number is checked only for the numeric and date types; Text and Empty results carry no
  // number the test relies on.
  if (c.type != SheetValueType::Text && c.type != SheetValueType::Empty) {
    EXPECT_DOUBLE_EQ(value.number, c.number);
  }
}

// The lambda turns each case name into the test name, so names must be unique identifiers. The
// date numbers are day serials: 02/29/2024 gives 45351 and 03/01/1900 gives 61, while 02/28/1900
// stays text. 09/09/2001 01:46:40 is 37143 days plus 6400 seconds, and 6400/86400 = 0.0740740...,
// giving 37143.07407407407. 2^53 still reads as an integer, but 2^53+1 would round, so it stays
// text.
INSTANTIATE_TEST_SUITE_P(
    Cases, SheetValues,
    ::testing::Values(
        ValueCase{"EmptyIsEmpty", ExportCellKind::Integer, "", SheetValueType::Empty, 0},
        ValueCase{"Integer", ExportCellKind::Integer, "-70000", SheetValueType::Integer, -70000},
        ValueCase{"IntegerBeyondADoubleStaysText", ExportCellKind::Integer, "9007199254740993", SheetValueType::Text,
                  0},
        ValueCase{"TwoToThe53IsANumber", ExportCellKind::Integer, "9007199254740992", SheetValueType::Integer,
                  9007199254740992.0},
        ValueCase{"Fraction", ExportCellKind::Float, "1.5", SheetValueType::Number, 1.5},
        ValueCase{"Exponent", ExportCellKind::Float, "1.5E-300", SheetValueType::Number, 1.5e-300},
        ValueCase{"RoundedPastTheLargestDoubleStaysText", ExportCellKind::Float, "1.79769313486232E308",
                  SheetValueType::Text, 0},
        ValueCase{"TooManyDigitsStayText", ExportCellKind::Float, "-0.0099999999999999999998", SheetValueType::Text, 0},
        ValueCase{"TrailingZerosDoNotCount", ExportCellKind::Float, "12345678901234.5000", SheetValueType::Number,
                  12345678901234.5},
        ValueCase{"ErrorTextInANumberColumn", ExportCellKind::Integer, "#error#", SheetValueType::Text, 0},
        ValueCase{"Date", ExportCellKind::Date, "02/29/2024", SheetValueType::Date, 45351},
        ValueCase{"FirstOfMarch1900", ExportCellKind::Date, "03/01/1900", SheetValueType::Date, 61},
        ValueCase{"February1900StaysText", ExportCellKind::Date, "02/28/1900", SheetValueType::Text, 0},
        ValueCase{"Before1900StaysText", ExportCellKind::DateTime, "12/31/1899 06:00:00 AM", SheetValueType::Text, 0},
        ValueCase{"DateTime", ExportCellKind::DateTime, "09/09/2001 01:46:40 AM", SheetValueType::DateTime,
                  37143.07407407407},
        ValueCase{"Time", ExportCellKind::Time, "12:00:00 PM", SheetValueType::Time, 0.5},
        ValueCase{"UnreadableDateStaysText", ExportCellKind::Date, "31.12.2024", SheetValueType::Text, 0},
        ValueCase{"Text", ExportCellKind::Text, "12", SheetValueType::Text, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// CR becomes &#13; but LF stays a plain newline. A control byte becomes _x0001_, and a literal
// "_x0041_" has its underscore escaped as _x005F_ so it reads back unchanged. The 8-bit byte comes
// out as two bytes.
TEST(SheetText, XlsxEscapesControlsAndLiteralEscapes) {
  EXPECT_EQ(XlsxCellText("a<b&\"c\"\r\n\x01_x0041_\xe9"),
            "a&lt;b&amp;&quot;c&quot;&#13;\n_x0001__x005F_x0041_\xc3\xa9");
  // A 40000-character text is cut to exactly kSheetCellCharacters.
  EXPECT_EQ(XlsxCellText(std::string(40000, 'a')).size(), kSheetCellCharacters);
}

TEST(SheetText, ExcelXmlEscapes) {
  // Unlike XlsxCellText, LF is escaped too (&#10;), and a control byte becomes %02 rather than an
  // _x..._ form.
  EXPECT_EQ(ExcelXmlCellText("a<b&c\r\n\x02\xb0"), "a&lt;b&amp;c&#13;&#10;%02\xc2\xb0");
}

TEST(SheetText, WorksheetNames) {
  // The directory and extension are dropped, brackets become underscores and & is XML-escaped.
  EXPECT_EQ(WorksheetName("/tmp/out/a[1]&b.xlsx"), "a_1_&amp;b");
  EXPECT_EQ(WorksheetName("/tmp/.xlsx"), ".xlsx");  // a dot file keeps its name
  // Names longer than 31 characters are cut to 31.
  EXPECT_EQ(WorksheetName("/tmp/" + std::string(40, 'n') + ".xlsx"), std::string(31, 'n'));
}

// Records of a BIFF file after its head: (identifier, data) pairs.
std::vector<std::pair<int, std::string>> BiffRecords(const std::string& bytes) {
  // Each record has a 4-byte head: a little-endian 16-bit identifier and a little-endian 16-bit
  // data length. For example, bytes 09 00 08 00 start record 0x0009 with 8 data bytes.
  std::vector<std::pair<int, std::string>> records;
  // Parsing stops when fewer than 4 bytes remain; substr clamps a last record that claims more
  // bytes than the file has.
  for (std::size_t at = 0; at + 4 <= bytes.size();) {
    const int id = static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
    const std::size_t length = static_cast<unsigned char>(bytes[at + 2]) | static_cast<unsigned char>(bytes[at + 3])
                                                                               << 8;
    records.emplace_back(id, bytes.substr(at + 4, length));
    at += 4 + length;
  }
  return records;
}

TEST(BiffWriter, CellRecordsFollowTheValues) {
  ExportTable table({fx::MakeField("N", fx::type::kInteger), fx::MakeField("S", fx::type::kBlob, fx::subtype::kMemo)},
                    {{std::int64_t{200}, fx::BlobValue(std::string(300, 'x'))}, {std::int64_t{300}, fx::NullValue()}});
  // Without the record-number column only N and S are exported, so the title row holds exactly two
  // labels.
  table.Host().includeRecordNumber = false;
  const std::string path = table.PathOf("t.xlw");
  ExportToFile(table.Host(), ExportJob{path, "", "", -1, -1}, ".XLW", table.Data());
  const auto records = BiffRecords(ReadWholeFile(path));
  ASSERT_GE(records.size(), 3u);
  // The file must open with record 0x0009 and close with record 0x000A.
  EXPECT_EQ(records.front().first, 0x0009);
  EXPECT_EQ(records.back().first, 0x000A);
  std::vector<int> cells;
  // Identifiers 1 to 4 are the cell records, collected in file order: 1 blank, 2 integer, 3
  // number, 4 label.
  for (const auto& [id, data] : records)
    if (id >= 1 && id <= 4) cells.push_back(id);
  // Title row: two labels; row 1: INTEGER 200 and a label; row 2: NUMBER 300 and a blank.
  EXPECT_EQ(cells, (std::vector<int>{4, 4, 2, 4, 3, 1}));
  for (const auto& [id, data] : records) {
    // Only the 300-character label exceeds 100 bytes. Its data is 7 bytes of head, one length byte
    // and 255 characters, so the text is cut to 255.
    if (id == 4 && data.size() > 100) {
      EXPECT_EQ(data.size(), 7u + 1u + 255u);
    }
  }
  int formats = 0;
  for (const auto& [id, data] : records) formats += id == 0x001E;
  // The file must hold exactly 36 records with identifier 0x001E.
  EXPECT_EQ(formats, 36);
}

// One row-limit case: the format key, how many records to export, and whether the export must
// throw ExportLimitError.
struct LimitCase {
  const char* name;
  const char* key;
  std::int32_t records;
  bool fails;
};

class RowLimits : public ::testing::TestWithParam<LimitCase> {};

// The title row counts: XLW holds 65,535 records, WK1 8,191.
TEST_P(RowLimits, AnExportPastTheLastRowFailsAndLeavesNoFile) {
  const LimitCase& c = GetParam();
  // Every record holds the single integer 7; only the row count matters here.
  std::vector<std::vector<fx::FixtureValue>> records(static_cast<std::size_t>(c.records), {std::int64_t{7}});
  ExportTable table({fx::MakeField("N", fx::type::kInteger)}, records);
  const std::string path = table.PathOf("t.out");
  std::string error;
  // Only ExportLimitError is caught and its message kept; any other exception escapes and fails
  // the test.
  try {
    ExportToFile(table.Host(), ExportJob{path, "", "", -1, -1}, c.key, table.Data());
  } catch (const ExportLimitError& e) {
    error = e.what();
  }
  if (!c.fails) {
    EXPECT_EQ(error, "");
    EXPECT_TRUE(std::filesystem::exists(path));
    return;
  }
  // The message is chosen by count: only the XLW cases exceed 10000 records. With 65536 records,
  // 65536 + 1 title row passes the 65,536-row limit.
  const std::string rows = c.records > 10000 ? "65,536 rows (the title row and 65,535 records)"
                                             : "8,192 rows (the title row and 8,191 records)";
  EXPECT_NE(error.find(rows), std::string::npos) << error;
  // A failed export must leave no file at the path.
  EXPECT_FALSE(std::filesystem::exists(path));
}

// Each pair sits exactly at the limit and one past it: 65535 + 1 title = 65536 rows for XLW, and
// 8191 + 1 = 8192 rows for WK1.
INSTANTIATE_TEST_SUITE_P(Cases, RowLimits,
                         ::testing::Values(LimitCase{"XlwFull", ".XLW", 65535, false},
                                           LimitCase{"XlwOneMore", ".XLW", 65536, true},
                                           LimitCase{"Wk1Full", ".WK1", 8191, false},
                                           LimitCase{"Wk1OneMore", ".WK1", 8192, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(SpreadsheetExports, TooManyColumnsFailBeforeAnyFileIsMade) {
  std::vector<fx::FieldSpec> fields;
  // 256 integer fields and no records: too many columns for XLW.
  for (int i = 0; i < 256; ++i) fields.push_back(fx::MakeField("F" + std::to_string(i), fx::type::kInteger));
  ExportTable table(fields, {});
  const std::string path = table.PathOf("t.xlw");
  EXPECT_THROW(ExportToFile(table.Host(), ExportJob{path, "", "", -1, -1}, ".XLW", table.Data()), ExportLimitError);
  EXPECT_FALSE(std::filesystem::exists(path));
  // With the column list "1;2;" only two columns are selected, so the same table now exports and
  // the file appears.
  ExportToFile(table.Host(), ExportJob{path, "1;2;", "", -1, -1}, ".XLW", table.Data());
  EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace tessaly
