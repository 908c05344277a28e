// PDF listings checked by qpdf (structure) and read back by pdftotext (text in content
// order): every line of every cell, in order, over a table of our own and every shared
// fixture.
#include <gtest/gtest.h>

#include <algorithm>

#include "export/code_page_output.h"
#include "export/export_dispatch.h"
#include "export/export_rows.h"
#include "export/pdf_text.h"
#include "export/pdf_writer.h"
#include "model/code_page.h"
#include "tests/consumer_support.h"
#include "tests/writer_sample_table.h"

namespace tessaly {
namespace {

using testing::RunCommand;
using testing::ShellQuoted;

// The text without blanks, line ends and no-break spaces, which pdftotext places as it
// sees fit.
std::string Squeezed(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f') continue;
    if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0xA0) {
      ++i;
      continue;
    }
    out += utf8[i];
  }
  return out;
}

// Exports the grid and looks for every cell's lines, in order, in pdftotext's reading.
void CheckPdf(ExportHost& host, const GridModel& grid, const std::string& path) {
  ExportToFile(host, ExportJob{path, "", "", -1, -1}, ".PDF", grid);
  const auto check = RunCommand("qpdf --check " + ShellQuoted(path));
  EXPECT_EQ(check.exitCode, 0) << check.output;
  const auto text = RunCommand("pdftotext -raw -enc UTF-8 " + ShellQuoted(path) + " -", false);
  ASSERT_EQ(text.exitCode, 0);
  const std::string read = Squeezed(text.output);

  const std::vector<std::int32_t> columns = ExportedColumns(host, grid, "");
  double right = 10;
  for (const std::int32_t column : columns) right += std::max(grid.ColWidth(column), 8);
  const PdfPageSize page = PdfPageSizeFor(right);
  const RowRange range = SelectRows(host, grid, ExportJob{});
  std::size_t at = 0;
  for (std::int32_t row = 0; row <= range.lastRow; row = row == 0 ? range.firstDataRow : row + 1) {
    PdfTextStyle style = PdfStyleFor(host);
    style.bold = row == 0;
    const std::size_t maxLines = PdfMaxLinesPerRow(page.height, style.size * 1.25);
    for (const std::int32_t column : columns) {
      const double width = std::max(grid.ColWidth(column), 8);
      for (const std::string& line : PdfCellLines(ExportCellText(host, grid, column, row), width, style, maxLines)) {
        // WinAnsi's glyph for the soft hyphen is the hyphen.
        std::string shown = line;
        std::replace(shown.begin(), shown.end(), '\xAD', '-');
        const std::string expected = Squeezed(AnsiToUtf8(shown));
        if (expected.empty()) continue;
        const std::size_t found = read.find(expected, at);
        ASSERT_NE(found, std::string::npos)
            << "row " << row << " column " << column << ": \"" << line << "\" not found; read next: \""
            << read.substr(at, expected.size() + 16) << "\"";
        at = found + expected.size();
      }
    }
  }
}

bool HaveReaders() { return testing::HaveProgram("qpdf") && testing::HaveProgram("pdftotext"); }

TEST(PdfConsumers, QpdfAndPdftotextReadTheSampleTable) {
  if (!HaveReaders()) GTEST_SKIP() << "qpdf or pdftotext not installed";
  testing::ExportTable table(testing::SampleFields(), testing::SampleRecords());
  CheckPdf(table.Host(), table.Data(), table.PathOf("s.pdf"));
  CheckPdf(table.Host(), table.Structure(), table.PathOf("structure.pdf"));
  CheckPdf(table.Host(), table.Document().General(), table.PathOf("general.pdf"));
}

TEST(PdfConsumers, QpdfAndPdftotextReadEverySharedFixture) {
  if (!HaveReaders()) GTEST_SKIP() << "qpdf or pdftotext not installed";
  testing::ScratchDir out;
  const int tables = testing::ForEachSharedFixture([&](testing::LoadedFixture& fixture) {
    SCOPED_TRACE(fixture.name);
    CheckPdf(*fixture.host, fixture.document.Data(), (out / (fixture.name + ".pdf")).string());
  });
  if (tables < 0) GTEST_SKIP() << "shared fixtures not found (TESSALY_FIXTURES)";
  EXPECT_GE(tables, 20);
}

}  // namespace
}  // namespace tessaly
