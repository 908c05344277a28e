// The PDF listing: page sizes, text mapping and wrapping, rows per page and the page
// tree, and the title row's bold font whatever the first row is.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "export/export_dispatch.h"
#include "export/pdf_text.h"
#include "export/pdf_writer.h"
#include "tests/writer_sample_table.h"

namespace tessaly {
namespace {

namespace fx = tessaly::fixture;
using testing::ExportTable;
using testing::ReadWholeFile;

// Overlapping matches count too, since each search restarts one byte after the previous match.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(PdfPage, SizeFollowsTheColumns) {
  struct Case {
    double right;
    double width;
    double height;
  };
  // The cases trace the size rule. A right edge up to 612 keeps the 612 by 792 page, and 613 to
  // 808 gives 808 by 1115. Beyond 808 the width is the right edge plus 10 (2000 gives 2010), still
  // 1115 high.
  for (const Case& c : {Case{612, 612, 792}, Case{613, 808, 1115}, Case{808, 808, 1115}, Case{2000, 2010, 1115}}) {
    const PdfPageSize size = PdfPageSizeFor(c.right);
    EXPECT_EQ(size.width, c.width) << c.right;
    EXPECT_EQ(size.height, c.height) << c.right;
  }
  // A right edge of 14391 must raise runtime_error rather than yield a page.
  EXPECT_THROW(PdfPageSizeFor(14391), std::runtime_error);
}

TEST(PdfText, ShownEscapedAndWrapped) {
  EXPECT_EQ(PdfEscaped("a(b)c\\d"), "a\\(b\\)c\\\\d");
  // The tab becomes a space, bytes 0x01 and 0x81 become '?', and 0xE9 is kept.
  EXPECT_EQ(PdfShownText(std::string("a\tb\x01\x81\xE9", 6)), "a b??\xE9");
  const PdfTextStyle style;
  // Each line fits the column; together the lines give the text back.
  const std::string text = "The quick brown fox jumps over the lazy dog\r\nAnd_a_word_longer_than_any_column_can_hold";
  // A limit of 0 means no cut, as the longer result here compared with the limit of 2 below shows.
  // The CR LF between the two parts leaves no text in any line, and the long word is split inside
  // itself.
  const std::vector<std::string> lines = PdfCellLines(text, 60, style, 0);
  std::string joined;
  for (const std::string& line : lines) {
    double width = 0;
    for (const char c : line) width += PdfCharWidth(style.family, false, static_cast<unsigned char>(c), style.size);
    // Each line must measure at most 56 points, 4 under the 60-point column.
    EXPECT_LE(width, 56) << line;
    joined += line;
  }
  EXPECT_EQ(joined, "The quick brown fox jumps over the lazy dogAnd_a_word_longer_than_any_column_can_hold");
  EXPECT_GT(lines.size(), 4u);
  // With a limit of 2 the rest of the text is dropped, and the second line ends in "..." to show
  // it.
  const auto cut = PdfCellLines(text, 60, style, 2);
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_TRUE(cut[1].ends_with("...")) << cut[1];
  // An empty cell still yields one empty line, not an empty list.
  EXPECT_EQ(PdfCellLines("", 60, style, 0), std::vector<std::string>{""});
}

// Letter pages hold 39 one-line rows; the title row counts, and no empty page follows a
// full one.
TEST(PdfFile, PagesHoldWholeRowsInGroupsOfTen) {
  struct Case {
    int records;
    int pages;
  };
  // The title row counts against the 39 rows per page. 38 records plus the title fill one page,
  // and 39 records make 40 rows and so 2 pages. 428 records make 429 rows, exactly 11 full pages
  // with no empty twelfth.
  for (const Case& c : {Case{38, 1}, Case{39, 2}, Case{428, 11}}) {
    std::vector<std::vector<fx::FixtureValue>> records;
    for (int i = 0; i < c.records; ++i) records.push_back({std::int64_t{i}});
    ExportTable table({fx::MakeField("N", fx::type::kInteger)}, records);
    const ExportJob job{table.PathOf("t.pdf"), "", "", -1, -1};
    ExportToFile(table.Host(), job, ".PDF", table.Data());
    const std::string pdf = ReadWholeFile(job.fileName);
    EXPECT_EQ(Count(pdf, "/Type /Page "), c.pages) << c.records;
    // Object 3 is the root of the page tree. Pages hang in groups of up to ten, one "/Parent 3 0
    // R" per group, so 11 pages give (11 + 9) / 10 = 2 and 1 or 2 pages give 1.
    EXPECT_NE(pdf.find("3 0 obj\r\n<< /Type /Pages /Kids [ "), std::string::npos);
    EXPECT_NE(pdf.find("/Count " + std::to_string(c.pages) + " >>"), std::string::npos) << c.records;
    EXPECT_EQ(Count(pdf, "/Parent 3 0 R"), (c.pages + 9) / 10) << c.records;
    EXPECT_TRUE(pdf.ends_with("%%EOF\r\n"));
  }
}

TEST(PdfFile, TitleRowIsBoldWhateverTheFirstRow) {
  ExportTable table(testing::SampleFields(), testing::SampleRecords());
  // With 3 as the job's fourth value, record 3 is the only data row, as the checks below show. The
  // title row above it must still start at position 12 772 in font F1 at size 8.
  const ExportJob job{table.PathOf("t.pdf"), "1;2;", "", 3, -1};
  ExportToFile(table.Host(), job, ".PDF", table.Data());
  const std::string pdf = ReadWholeFile(job.fileName);
  EXPECT_NE(pdf.find("/F1 8 Tf\r\n12 772 Td (#) Tj"), std::string::npos);
  EXPECT_NE(pdf.find("Td (ID) Tj"), std::string::npos);
  EXPECT_NE(pdf.find("/BaseFont /Helvetica-Bold"), std::string::npos);
  EXPECT_NE(pdf.find("/F0 4 0 R /F1 5 0 R"), std::string::npos);
  // 0xFC is "ü" in the Latin-1 range that the PDF text keeps.
  EXPECT_NE(pdf.find("(M\xFCller) Tj"), std::string::npos) << "record 3 only";
  EXPECT_EQ(pdf.find("(Zo"), std::string::npos);
}

}  // namespace
}  // namespace tessaly
