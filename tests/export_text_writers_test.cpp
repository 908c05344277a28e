// Delimited and fixed-width text exports, the clipboard text, and the export code pages.
#include <gtest/gtest.h>

#include <set>

#include "export/code_page_output.h"
#include "export/text_writers.h"
#include "tests/export_writer_support.h"

namespace tessaly {
namespace {

using testing::ExportTable;
using testing::FileLines;
using testing::ReadWholeFile;
namespace fx = tessaly::fixture;

// The comma decimal separator is what makes a fractional number collide with a comma delimiter in
// the CSV cases; the date and time patterns are set alongside it.
Locale CommaDecimals() {
  Locale locale;
  locale.decimalSeparator = ',';
  locale.SetShortDatePattern("%d.%m.%Y");
  locale.longTimePattern = "%H:%M:%S";
  return locale;
}

// Three text columns and a number, no header, no record number.
struct CsvCase {
  // Used both as the test name suffix and, through the name generator in the suite, as the gtest
  // parameter name, so it must stay a valid identifier.
  const char* name;
  // A zero delimiter writes the fields back to back, as the NoDelimiter case shows with "ABCN".
  char delimiter;
  // A zero qualifier writes every value bare, even one that contains the delimiter.
  char qualifier;
  std::vector<fx::FixtureValue> record;
  bool commaDecimals;
  // Expected file content split at CR LF; the first entry is always the column title line, which
  // is written even with the header text turned off.
  std::vector<std::string> lines;
};

class CsvLines : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvLines, AsTheSettingsSay) {
  const CsvCase& c = GetParam();
  ExportTable table({fx::MakeField("A", fx::type::kString, 0, 10), fx::MakeField("B", fx::type::kString, 0, 10),
                     fx::MakeField("C", fx::type::kString, 0, 10), fx::MakeField("N", fx::type::kFloat)},
                    {c.record}, c.commaDecimals ? CommaDecimals() : Locale());
  // This flag only drops the free text header line (headerToExport), not the column titles.
  table.settings.addHeaderToExport = false;
  table.settings.csvDelimiter = c.delimiter;
  // csvSeparator takes the qualifier character here, while csvDelimiter takes the field separator.
  table.settings.csvSeparator = c.qualifier;
  table.Host().includeRecordNumber = false;
  // The fields are the file name, a column list, a row condition, then first and last row; -1 for
  // both rows exports every row.
  const ExportJob job{table.PathOf("out.csv"), "", "", -1, -1};
  ExportToCSV(table.Host(), job, table.Data());
  EXPECT_EQ(FileLines(job.fileName), c.lines);
}

// A null value writes nothing at all, not even empty qualifiers, so a row can begin or end with a
// bare delimiter. Text is always qualified and numbers go bare unless their text holds the
// delimiter: with comma decimals, 1.5 becomes "1,5" and is qualified, while 15.0 prints as 15 and
// stays bare.
INSTANTIATE_TEST_SUITE_P(Cases, CsvLines,
                         ::testing::Values(CsvCase{"EmptyFirstValueKeepsItsDelimiter",
                                                   ',',
                                                   '\'',
                                                   {fx::NullValue(), fx::TextValue("b"), fx::TextValue("c"),
                                                    fx::NullValue()},
                                                   false,
                                                   {"'A','B','C','N'", ",'b','c',"}},
                                           CsvCase{"QualifierInsideIsDoubled",
                                                   ',',
                                                   '\'',
                                                   {fx::TextValue("a'b"), fx::NullValue(), fx::NullValue(), 15.0},
                                                   false,
                                                   {"'A','B','C','N'", "'a''b',,,15"}},
                                           CsvCase{"CommaDecimalNumberIsQualified",
                                                   ',',
                                                   '"',
                                                   {fx::NullValue(), fx::NullValue(), fx::NullValue(), 1.5},
                                                   true,
                                                   {"\"A\",\"B\",\"C\",\"N\"", ",,,\"1,5\""}},
                                           CsvCase{"WholeNumberIsBare",
                                                   ',',
                                                   '"',
                                                   {fx::TextValue("x"), fx::NullValue(), fx::NullValue(), 15.0},
                                                   true,
                                                   {"\"A\",\"B\",\"C\",\"N\"", "\"x\",,,15"}},
                                           CsvCase{"NoQualifier",
                                                   ';',
                                                   0,
                                                   {fx::TextValue("a;b"), fx::TextValue("c"), fx::NullValue(), 2.5},
                                                   false,
                                                   {"A;B;C;N", "a;b;c;;2.5"}},
                                           CsvCase{"NoDelimiter",
                                                   0,
                                                   0,
                                                   {fx::TextValue("a"), fx::TextValue("b"), fx::TextValue("c"), 1.0},
                                                   false,
                                                   {"ABCN", "abc1"}}),
                         [](const auto& p) { return std::string(p.param.name); });

// Only a number's text goes bare: the raw bytes of a Double field (a numeric type code the
// reader gives as bytes) are qualified, so a line feed inside them stays inside the value.
TEST(CsvNumbers, RawBytesOfANumericColumnAreQualified) {
  // The raw value is built with an explicit length of 8 so its embedded NUL bytes stay in the
  // string; the BCD value is expected back as plain number text without qualifiers.
  ExportTable table({fx::MakeField("D", fx::type::kDouble, 0, 8), fx::MakeField("B", fx::type::kBcd, 0, 20)},
                    {{fx::RawValue(std::string("a\nb\0\0\0\0\0", 8)), fx::BcdValue("-912345678901234.56", 20, 4)}});
  table.settings.addHeaderToExport = false;
  table.Host().includeRecordNumber = false;
  const ExportJob job{table.PathOf("raw.csv"), "", "", -1, -1};
  ExportToCSV(table.Host(), job, table.Data());
  // The literal holds NUL bytes, so it is sized with sizeof minus one for the terminator; building
  // the string from the pointer alone would stop at the first NUL.
  static constexpr char kExpected[] = "\"D\",\"B\"\r\n\"a\nb\0\0\0\0\0\",-912345678901234.56\r\n";
  EXPECT_EQ(ReadWholeFile(job.fileName), std::string(kExpected, sizeof kExpected - 1));
}

// Four two-column rows exported with no qualifier, so the expected lines read plainly; header text
// and record numbers are left at their defaults unless a test turns them off.
class RowSelection : public ::testing::Test {
 protected:
  RowSelection()
      : table_({fx::MakeField("Name", fx::type::kString, 0, 10), fx::MakeField("Code", fx::type::kString, 0, 10)},
               {{fx::TextValue("r1"), fx::TextValue("a")},
                {fx::TextValue("r2"), fx::TextValue("b")},
                {fx::TextValue("r3"), fx::TextValue("c")},
                {fx::TextValue("r4"), fx::TextValue("d")}}) {
    table_.settings.csvSeparator = 0;
    table_.settings.headerToExport = "Made by a test";
  }

  // The job is taken by value so tests can pass just the row range, column list or condition;
  // every call writes over the same file.
  std::vector<std::string> Csv(ExportJob job) {
    job.fileName = table_.PathOf("rows.csv");
    ExportToCSV(table_.Host(), job, table_.Data());
    return FileLines(job.fileName);
  }

  ExportTable table_;
};

// With default settings the header text comes first, then the titles with "#" for the record
// number column, numbered from 1.
TEST_F(RowSelection, HeaderRecordNumbersAndAllRows) {
  EXPECT_EQ(Csv({}),
            (std::vector<std::string>{"Made by a test", "#,Name,Code", "1,r1,a", "2,r2,b", "3,r3,c", "4,r4,d"}));
}

// Row bounds are 1-based and inclusive, so 2 to 3 yields r2 and r3. A last row below the first
// leaves only the titles, and bounds of -5 and 99 still give the titles plus all four rows, five
// lines in all.
TEST_F(RowSelection, FirstAndLastRowKeepTheTitles) {
  table_.settings.addHeaderToExport = false;
  EXPECT_EQ(Csv({"", "", "", 2, 3}), (std::vector<std::string>{"#,Name,Code", "2,r2,b", "3,r3,c"}));
  EXPECT_EQ(Csv({"", "", "", 3, 0}), (std::vector<std::string>{"#,Name,Code"}));
  EXPECT_EQ(Csv({"", "", "", -5, 99}).size(), 5u);
}

// The column list "2;" picks the second data column alone. With "12;", a column that does not
// exist, and the rows -1 to 1, one empty title line and one empty row line remain.
TEST_F(RowSelection, ColumnListIsExactAndRecordNumberFollowsItsFlag) {
  table_.settings.addHeaderToExport = false;
  table_.Host().includeRecordNumber = false;
  EXPECT_EQ(Csv({"", "2;", "", -1, -1}), (std::vector<std::string>{"Code", "a", "b", "c", "d"}));
  EXPECT_EQ(Csv({"", "12;", "", -1, 1}), (std::vector<std::string>{"", ""}));
}

// The row test gets a 1-based row number, so keeping even numbers leaves r2 and r4; the condition
// text is passed to it as the second argument.
TEST_F(RowSelection, RowConditionAndProgress) {
  table_.settings.addHeaderToExport = false;
  table_.Host().SetRowTest([](std::int32_t row, const std::string&) { return row % 2 == 0; });
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;
  table_.Host().SetProgressHandler([&](std::int64_t p, std::int64_t t) { progress.emplace_back(p, t); });
  EXPECT_EQ(Csv({"", "", "even", -1, -1}), (std::vector<std::string>{"#,Name,Code", "2,r2,b", "4,r4,d"}));
  EXPECT_EQ(progress, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 5}, {3, 5}, {5, 5}}));
}

// Cancelling from the progress handler at position 3 still leaves complete CR LF lines for the
// first two rows, and the file can be read back.
TEST_F(RowSelection, CancelStopsAfterTheRowAndClosesTheFile) {
  table_.settings.addHeaderToExport = false;
  table_.Host().SetProgressHandler([&](std::int64_t p, std::int64_t) {
    if (p == 3) table_.Host().Cancel();
  });
  EXPECT_EQ(Csv({}), (std::vector<std::string>{"#,Name,Code", "1,r1,a", "2,r2,b"}));
}

// With no records, only the title line is written, qualified with the default double quote and
// including the "#" column.
TEST(EmptyTable, ExportsOnlyTheTitles) {
  ExportTable table({fx::MakeField("Name", fx::type::kString, 0, 10)}, {});
  table.settings.addHeaderToExport = false;
  const ExportJob job{table.PathOf("e.csv"), "", "", -1, -1};
  ExportToCSV(table.Host(), job, table.Data());
  EXPECT_EQ(FileLines(job.fileName), (std::vector<std::string>{"\"#\",\"Name\""}));
}

// The grid widths 12, 24 and 8 come out as 3, 6 and 2 characters, which index 0 shows belongs to
// the record number column. A value longer than its width is not cut; it pushes the following
// column to the right, as "abcdefghijx" shows.
TEST(FixedWidthText, PadsToTheColumnWidthAndLongValuesPush) {
  ExportTable table({fx::MakeField("A", fx::type::kString, 0, 20), fx::MakeField("B", fx::type::kString, 0, 20)},
                    {{fx::TextValue("abcdefghij"), fx::TextValue("x")}, {fx::TextValue("ab"), fx::TextValue("y")}});
  table.settings.addHeaderToExport = false;
  table.Data().SetColWidth(0, 12);
  table.Data().SetColWidth(1, 24);
  table.Data().SetColWidth(2, 8);
  const ExportJob job{table.PathOf("t.txt"), "", "", -1, -1};
  ExportToText(table.Host(), job, table.Data());
  EXPECT_EQ(FileLines(job.fileName), (std::vector<std::string>{"#  A     B ", "1  abcdefghijx ", "2  ab    y "}));
}

TEST(ClipboardCopy, EveryRowAndColumnQualifiedWithoutDoubling) {
  ExportTable table({fx::MakeField("A", fx::type::kString, 0, 10), fx::MakeField("B", fx::type::kString, 0, 10)},
                    {{fx::TextValue("a'b"), fx::NullValue()}, {fx::TextValue("c"), fx::TextValue("d")}});
  table.settings.csvSeparator = '\'';
  table.settings.headerToExport = "H";
  table.Host().includeRecordNumber = false;  // the clipboard takes every column anyway
  // The clipboard text keeps a record number column even with the flag off; its title is empty,
  // and its numbers are qualified like text. The inner quote of a'b is not doubled, and the null
  // value is written empty.
  EXPECT_EQ(ClipboardText(table.Host(), table.Data()), "H\r\n,'A','B'\r\n'1','a'b',\r\n'2','c','d'\r\n");
  table.settings.addHeaderToExport = false;
  table.settings.csvDelimiter = 0;
  table.settings.csvSeparator = 0;
  // Copying the structure grid with no delimiter and no qualifier yields exactly one CR LF line
  // per structure row, beginning with the text of cell 0,0.
  const std::string structure = ClipboardText(table.Host(), table.Structure());
  EXPECT_EQ(testing::CrLfLines(structure).size(), static_cast<std::size_t>(table.Structure().RowCount()));
  EXPECT_EQ(structure.substr(0, table.Structure().CellText(0, 0, true).size()), table.Structure().CellText(0, 0, true));
}

struct CodePageCase {
  const char* name;
  ExportCodePage codePage;
  // Input as single-byte text, in the form that ExportCodePage::Ansi leaves unchanged.
  std::string ansi;
  std::string bytes;
};

class CodePages : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(CodePages, ConvertValues) {
  EXPECT_EQ(ConvertToCodePage(GetParam().ansi, GetParam().codePage), GetParam().bytes);
}

// The UTF-16 conversion alone adds no byte order mark; the CSV tests below show the file writer
// adding it. In the EBCDIC cases, bytes below 0x20 pass through, while 0x7F and high bytes turn
// into the same byte that '.' becomes in the punctuation case.
INSTANTIATE_TEST_SUITE_P(
    Table, CodePages,
    ::testing::Values(CodePageCase{"AnsiUnchanged", ExportCodePage::Ansi, "caf\xE9\x80", "caf\xE9\x80"},
                      CodePageCase{"OemCp437", ExportCodePage::Oem, "caf\xE9 \xFC", "caf\x82 \x81"},
                      CodePageCase{"Utf8", ExportCodePage::Utf8, "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},
                      CodePageCase{"Utf16", ExportCodePage::Utf16LE, "a\xE9\x80", std::string("a\0\xE9\0\xAC\x20", 6)},
                      CodePageCase{"EbcdicLetters", ExportCodePage::Ebcdic, "AZaz09 ", "\xC1\xE9\x81\xA9\xF0\xF9\x40"},
                      CodePageCase{"EbcdicPunctuation", ExportCodePage::Ebcdic, "!\"#$%&'()*+,-./",
                                   "\x5A\x7F\x7B\x5B\x6C\x50\x7D\x4D\x5D\x5C\x4E\x6B\x60\x4B\x61"},
                      CodePageCase{"EbcdicSymbols", ExportCodePage::Ebcdic, ":;<=>?@[\\]^_`{|}~\x7F",
                                   "\x7A\x5E\x4C\x7E\x6E\x6F\x7C\xAD\xE0\xBD\x5F\x6D\x7D\xC0\x6A\xD0\xA1\x4B"},
                      CodePageCase{"EbcdicControlsStayHighBytesDot", ExportCodePage::Ebcdic, "\x01\x1F\x80\xFF",
                                   "\x01\x1F\x4B\x4B"}),
    [](const auto& p) { return std::string(p.param.name); });

// EBCDIC exports declare the same HTML charset as ANSI.
TEST(CodePageNames, DeclaredInMarkup) {
  EXPECT_EQ(HtmlCharset(ExportCodePage::Ansi), "charset=windows-1252");
  EXPECT_EQ(HtmlCharset(ExportCodePage::Ebcdic), "charset=windows-1252");
  EXPECT_EQ(HtmlCharset(ExportCodePage::Oem), "charset=cp437");
  EXPECT_EQ(XmlEncodingName(ExportCodePage::Utf8), "UTF-8");
  EXPECT_EQ(XmlEncodingName(ExportCodePage::Utf16LE), "UTF-16");
}

class CsvFiles : public ::testing::Test {
 protected:
  // One row holding a single non-ASCII byte; Export changes the code page on the shared settings
  // and rewrites the same file each time.
  CsvFiles() : table_({fx::MakeField("Name", fx::type::kString, 0, 10)}, {{fx::TextValue("caf\xE9")}}) {
    table_.settings.headerToExport = "H";
    table_.Host().includeRecordNumber = false;
  }
  std::string Export(ExportCodePage codePage) {
    table_.settings.exportCodePage = codePage;
    const ExportJob job{table_.PathOf("cp.csv"), "", "", -1, -1};
    ExportToCSV(table_.Host(), job, table_.Data());
    return ReadWholeFile(job.fileName);
  }
  ExportTable table_;
};

// Only Utf8Bom writes a prefix before the header. Under EBCDIC, the header text, the qualifiers
// and the CR LF line ends stay as written; only the field text is converted.
TEST_F(CsvFiles, ByteOrderMarksAndEncodings) {
  EXPECT_EQ(Export(ExportCodePage::Ansi), "H\r\n\"Name\"\r\n\"caf\xE9\"\r\n");
  EXPECT_EQ(Export(ExportCodePage::Oem), "H\r\n\"Name\"\r\n\"caf\x82\"\r\n");
  EXPECT_EQ(Export(ExportCodePage::Utf8), "H\r\n\"Name\"\r\n\"caf\xC3\xA9\"\r\n");
  EXPECT_EQ(Export(ExportCodePage::Utf8Bom), "\xEF\xBB\xBFH\r\n\"Name\"\r\n\"caf\xC3\xA9\"\r\n");
  EXPECT_EQ(Export(ExportCodePage::Ebcdic), "H\r\n\"\xD5\x81\x94\x85\"\r\n\"\x83\x81\x86\x4B\"\r\n");
}

TEST_F(CsvFiles, Utf16HasTwoBytesPerCharacterThroughout) {
  const std::string bytes = Export(ExportCodePage::Utf16LE);
  const std::string ansi = "H\r\n\"Name\"\r\n\"caf\xE9\"\r\n";
  // Two bytes for the byte order mark plus two bytes for every input byte, header and line ends
  // included.
  ASSERT_EQ(bytes.size(), 2 + 2 * ansi.size());
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  for (std::size_t i = 0; i < ansi.size(); ++i) {
    EXPECT_EQ(bytes[2 + 2 * i], ansi[i]) << i;
    EXPECT_EQ(bytes[3 + 2 * i], '\0') << i;
  }
}

// Inserting the choices into a set and comparing sizes proves that no code page is listed twice;
// the default in Settings must match the first choice.
TEST(CodePageList, Utf8ComesFirstAndEveryCodePageOnce) {
  const auto& choices = CodePageChoices();
  EXPECT_EQ(choices.front().codePage, ExportCodePage::Utf8);
  EXPECT_STREQ(choices.front().caption, "UTF-8 (default on Linux)");
  EXPECT_EQ(Settings{}.exportCodePage, ExportCodePage::Utf8);
  std::set<ExportCodePage> pages;
  for (const CodePageChoice& choice : choices) pages.insert(choice.codePage);
  EXPECT_EQ(pages.size(), choices.size());
}

TEST(OemRepresentation, LookAlikeQuotesAreDoubledToo) {
  // "“" (0x93) has no OEM code; it is written as '"', which must then be doubled.
  ExportTable table({fx::MakeField("Name", fx::type::kString, 0, 10)}, {{fx::TextValue("a\x93"
                                                                                       "b")}});
  // The literal above is split after \x93 because a hex escape would otherwise swallow the
  // following b as another hex digit.
  table.settings.addHeaderToExport = false;
  table.settings.exportCodePage = ExportCodePage::Oem;
  table.Host().includeRecordNumber = false;
  const ExportJob job{table.PathOf("q.csv"), "", "", -1, -1};
  ExportToCSV(table.Host(), job, table.Data());
  // Index 1 skips the title line.
  EXPECT_EQ(FileLines(job.fileName).at(1), "\"a\"\"b\"");
}

}  // namespace
}  // namespace tessaly
