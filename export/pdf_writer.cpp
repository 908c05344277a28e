/*
 * Writes the PDF listing in one uncompressed pass. WritePdfFile places the columns from the grid's
 * widths, picks the page size, hands each exported row to PdfDocument::Row, and then calls Finish,
 * which closes the file. The catalog (object 1) is written first, each page object when its page
 * starts, and its resources and content stream when it ends. Only Finish writes the two fonts (4
 * and 5), the info (2), the root page tree (3) with its groups of ten pages, and the
 * cross-reference table built from the offsets that BeginObject recorded. Numbers from 6 are
 * handed out in the order pages need them.
 */
#include "export/pdf_writer.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <stdexcept>

#include "export/binary_exports.h"
#include "export/export_rows.h"
#include "model/locale.h"
#include "model/settings.h"

namespace tessaly {

namespace {

constexpr double kMaxPageSide = 14400;  // the largest page a PDF reader must accept
constexpr double kLeft = 10;
constexpr std::int32_t kPagesPerGroup = 10;
constexpr std::int32_t kFontObject = 4;  // /F0; /F1, the bold font, is 5
constexpr std::int32_t kFirstFreeObject = 6;

std::string Num(double value) {
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  std::string out(buffer, written.ptr);
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out;
}

void AppendEscaped(std::string& out, const std::string& text) {
  if (text.find_first_of("\\()") == std::string::npos) {
    out += text;
    return;
  }
  out += PdfEscaped(text);
}

std::string Ref(std::int32_t object) { return std::to_string(object) + " 0 R"; }

class PdfDocument {
 public:
  // Rows are 1.25 times the font size apart (10 points at size 8). The rule runs from the left
  // edge to the last column's edge, plus the half-point width of that column's rule.
  PdfDocument(const std::string& path, PdfPageSize size, PdfTextStyle style, std::vector<double> x)
      : file_(path),
        size_(size),
        style_(style),
        x_(std::move(x)),
        lineHeight_(style.size * 1.25),
        maxLines_(PdfMaxLinesPerRow(size.height, lineHeight_)),
        fontSize_(Num(style.size)),
        ruleWidth_(Num(x_.back() - kLeft + 0.5)) {
    file_.Write("%PDF-1.2\r\n%\xE2\xE3\xCF\xD3\r\n");
    BeginObject(1);
    Line("<< /Type /Catalog /Pages 3 0 R /PageLayout /SinglePage >>");
    Line("endobj");
  }

  void Row(const std::vector<std::string>& texts, bool title) {
    PdfTextStyle style = style_;
    style.bold = title;
    std::vector<std::vector<std::string>> cells;
    std::size_t lines = 1;
    for (std::size_t k = 0; k < texts.size(); ++k) {
      cells.push_back(PdfCellLines(texts[k], x_[k + 1] - x_[k], style, maxLines_));
      lines = std::max(lines, cells.back().size());
    }
    // These are the lines beyond the first: three lines at size 8 add 2 × 10 = 20 points.
    const double extra = static_cast<double>(lines - 1) * lineHeight_;
    // A new page starts when none is open, or when the row's extra lines would pass the bottom
    // margin and the page already holds a row. A row too tall for an empty page is still placed
    // there rather than pushed on to the next page again and again. On letter paper y_ starts at
    // 20 and the limit is 780.
    if (!pageOpen_ || (rowsOnPage_ > 0 && y_ + extra > size_.height - kPdfBottomMargin)) {
      if (pageOpen_) EndPage();
      BeginPage();
    }
    // One text object per row; each line is placed relative to the one before.
    const double h = size_.height;
    content_ += title ? "BT\r\n/F1 " : "BT\r\n/F0 ";
    content_ += fontSize_ + " Tf\r\n";
    // Td moves relative to the previous line start, and BT starts at the origin, so offsets are
    // kept from the last text placed.
    double lastX = 0;
    double lastY = 0;
    for (std::size_t k = 0; k < cells.size(); ++k) {
      for (std::size_t i = 0; i < cells[k].size(); ++i) {
        // Empty lines are skipped without a Td, so the next offset still counts from the last text
        // placed.
        if (cells[k][i].empty()) continue;
        const double x = x_[k] + 2;
        // PDF y grows upward, while y_ counts down from the top of the page.
        const double y = h - y_ - static_cast<double>(i) * lineHeight_;
        content_ += Num(x - lastX);
        content_ += ' ';
        content_ += Num(y - lastY);
        content_ += " Td (";
        AppendEscaped(content_, cells[k][i]);
        content_ += ") Tj\r\n";
        lastX = x;
        lastY = y;
      }
    }
    content_ += "ET\r\n";
    // The rule below the row; the column rules are drawn once per page.
    bottom_ = h - y_ - extra - 5;
    content_ += "0.753 g\r\n";
    content_ += Num(kLeft);
    content_ += ' ';
    content_ += Num(bottom_);
    content_ += ' ';
    content_ += ruleWidth_;
    content_ += " 0.5 re f\r\n0 g\r\n";
    y_ += kPdfRowHeight + extra;
    ++rowsOnPage_;
  }

  void Finish(const std::string& creationDate) {
    if (pageOpen_) EndPage();
    // Fonts and page trees come last: the page tree needs every page, and pages and resources
    // refer to these objects only by number.
    for (std::int32_t i = 0; i < 2; ++i) {
      BeginObject(kFontObject + i);
      Line("<< /Type /Font /Subtype /Type1 /Name /F" + std::to_string(i) + " /BaseFont /" +
           PdfBaseFont(style_.family, i == 1) + " /Encoding /WinAnsiEncoding >>");
      Line("endobj");
    }
    BeginObject(2);
    Line(std::string("<< /Creator (") + kApplicationTitle + ")");
    Line("/CreationDate (D:" + creationDate + ")");
    Line(std::string("/Title (") + kApplicationTitle + ")");
    Line(std::string("/Author (") + kApplicationTitle + ")");
    Line(std::string("/Producer (") + kApplicationTitle + ", " + kProductWebAddress + ")");
    Line(">>");
    Line("endobj");
    BeginObject(3);
    std::string kids;
    for (const Group& group : groups_) kids += Ref(group.object) + " ";
    Line("<< /Type /Pages /Kids [ " + kids + "] /Count " + std::to_string(pages_) + " >>");
    Line("endobj");
    for (const Group& group : groups_) {
      BeginObject(group.object);
      Line("<< /Type /Pages /Kids [ " + group.kids + "] /Count " + std::to_string(group.count) + " /Parent 3 0 R >>");
      Line("endobj");
    }
    // This is the byte offset of "xref", which startxref gives at the end of the file.
    const std::uint64_t xref = file_.Position();
    Line("xref");
    Line("0 " + std::to_string(offsets_.size()));
    file_.Write("0000000000 65535 f\r\n");
    // Object 0 is the head of the free list. Each other entry is a zero-padded 10-digit offset on
    // a 20-byte line ending in CR LF.
    for (std::size_t n = 1; n < offsets_.size(); ++n) {
      const std::string offset = std::to_string(offsets_[n]);
      file_.Write(std::string(10 - offset.size(), '0') + offset + " 00000 n\r\n");
    }
    Line("trailer");
    Line("<< /Root 1 0 R /Info 2 0 R /Size " + std::to_string(offsets_.size()) + " >>");
    Line("startxref");
    Line(std::to_string(xref));
    Line("%%EOF");
    file_.Close();
  }

 private:
  struct Group {
    std::int32_t object = 0;
    std::string kids;
    std::int32_t count = 0;
  };

  void Line(const std::string& text) { file_.WriteLine(text); }

  std::int32_t NewObject() { return next_++; }

  void BeginObject(std::int32_t object) {
    // The table grows to cover the object, with 0 for numbers not yet written, and records where
    // the object starts.
    if (offsets_.size() <= static_cast<std::size_t>(object)) offsets_.resize(static_cast<std::size_t>(object) + 1, 0);
    offsets_[static_cast<std::size_t>(object)] = file_.Position();
    Line(std::to_string(object) + " 0 obj");
  }

  void BeginPage() {
    // Every tenth page opens a new group: pages 1 to 10 go under the first, and page 11 starts the
    // second.
    if (pages_ % kPagesPerGroup == 0) groups_.push_back(Group{NewObject(), {}, 0});
    ++pages_;
    Group& group = groups_.back();
    const std::int32_t page = NewObject();
    group.kids += Ref(page) + " ";
    ++group.count;
    // Numbers for the content stream and the resources are taken now because the page object
    // refers to them, though both are written only at EndPage.
    contents_ = NewObject();
    resources_ = NewObject();
    BeginObject(page);
    Line("<< /Type /Page /Parent " + Ref(group.object) + " /MediaBox [0 0 " + Num(size_.width) + " " +
         Num(size_.height) + "] /Resources " + Ref(resources_) + " /Contents " + Ref(contents_) + " >>");
    Line("endobj");
    pageOpen_ = true;
    rowsOnPage_ = 0;
    y_ = kPdfTopMargin;
    content_.clear();
    // The rule above the first row.
    content_ += "0.753 g\r\n" + Num(kLeft) + " " + Num(Top()) + " " + ruleWidth_ + " 0.5 re f\r\n0 g\r\n";
  }

  // On letter paper this is 792 − 20 + 20 − 5 = 787, the top rule, 15 points above the first row's
  // baseline at 772.
  double Top() const { return size_.height - kPdfTopMargin + kPdfRowHeight - 5; }

  void EndPage() {
    // Rules left of every column and right of the last, from the top rule to the last row's.
    content_ += "0.753 g\r\n";
    for (const double x : x_) content_ += Num(x) + " " + Num(bottom_) + " 0.5 " + Num(Top() - bottom_) + " re\r\n";
    content_ += "f\r\n0 g";
    BeginObject(resources_);
    Line("<< /Font << /F0 " + Ref(kFontObject) + " /F1 " + Ref(kFontObject + 1) + " >> /ProcSet [ /PDF /Text ] >>");
    Line("endobj");
    BeginObject(contents_);
    // The length is the exact byte count of the stream, since nothing is compressed; the line end
    // written after the stream comes before endstream.
    Line("<< /Length " + std::to_string(content_.size()) + " >>");
    Line("stream");
    file_.Write(content_);
    Line("");
    Line("endstream");
    Line("endobj");
    pageOpen_ = false;
  }

  BufferedFileWriter file_;
  PdfPageSize size_;
  PdfTextStyle style_;
  std::vector<double> x_;
  double lineHeight_;
  std::size_t maxLines_;
  std::string fontSize_;
  std::string ruleWidth_;
  double bottom_ = 0;
  std::vector<std::uint64_t> offsets_;
  std::vector<Group> groups_;
  std::int32_t next_ = kFirstFreeObject;
  std::int32_t pages_ = 0;
  std::int32_t contents_ = 0;
  std::int32_t resources_ = 0;
  bool pageOpen_ = false;
  std::int32_t rowsOnPage_ = 0;
  double y_ = kPdfTopMargin;
  std::string content_;
};

std::string CreationDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Local time as YYYYMMDDHHmmSS, with no time zone.
  return ZeroPadded(local.tm_year + 1900, 4) + ZeroPadded(local.tm_mon + 1, 2) + ZeroPadded(local.tm_mday, 2) +
         ZeroPadded(local.tm_hour, 2) + ZeroPadded(local.tm_min, 2) + ZeroPadded(local.tm_sec, 2);
}

}  // namespace

// A width of 1000 gives a 1010 × 1115 page. Any column edge past 14390 would need a page wider
// than kMaxPageSide.
PdfPageSize PdfPageSizeFor(double columnsRight) {
  if (columnsRight <= 612) return {612, 792};
  if (columnsRight <= 808) return {808, 1115};
  if (columnsRight + kLeft > kMaxPageSide)
    throw std::runtime_error("The chosen columns are " + Num(columnsRight) +
                             " points wide; a PDF page holds at most 14400. Choose fewer columns.");
  return {columnsRight + kLeft, 1115};
}

std::size_t PdfMaxLinesPerRow(double pageHeight, double lineHeight) {
  // The first line sits at the row's top and each further line one lineHeight lower, hence the +1.
  // At 792 points with 10-point lines, 760 / 10 + 1 = 77, just what a row at the top of an empty
  // page can hold.
  const double room = pageHeight - kPdfBottomMargin - kPdfTopMargin;
  return static_cast<std::size_t>(room / lineHeight) + 1;
}

PdfTextStyle PdfStyleFor(const ExportHost& host) {
  PdfTextStyle style;
  const Settings& settings = host.Config();
  // Without the custom font, the listing keeps Helvetica 8; a font size of 0 or less also keeps 8.
  if (settings.useCustomFont) {
    style.family = PdfFontFamilyOf(settings.gridFont.name);
    if (settings.gridFont.size > 0) style.size = settings.gridFont.size;
  }
  return style;
}

void WritePdfFile(const ExportHost& host, const GridModel& grid, const ExportJob& job) {
  const std::vector<std::int32_t> columns = ExportedColumns(host, grid, job.colList);
  if (columns.empty()) throw std::runtime_error("A PDF listing needs at least one column; no column is chosen.");
  // Each printed cell sits at its own column's width, whatever columns are left out.
  std::vector<double> x = {kLeft};
  // Column widths under 8 points are raised to 8.
  for (const std::int32_t column : columns) x.push_back(x.back() + std::max(grid.ColWidth(column), 8));
  PdfDocument pdf(job.fileName, PdfPageSizeFor(x.back()), PdfStyleFor(host), x);
  ForEachExportedRow(host, SelectRows(host, grid, job), job.rowExpression, [&](std::int32_t row) {
    std::vector<std::string> texts;
    texts.reserve(columns.size());
    for (const std::int32_t column : columns) texts.push_back(ExportCellText(host, grid, column, row));
    // Row 0 is the title row and is set in bold.
    pdf.Row(texts, row == 0);
    return true;
  });
  pdf.Finish(CreationDate());
}

void ExportToPDF(ExportHost& host, const ExportJob& job, const GridModel& grid) { WritePdfFile(host, grid, job); }

}  // namespace tessaly
