/*
 * Writes one worksheet of an XLSX workbook while the export runs and assembles the package only
 * when the file is closed. Each value is classified with the locale: numbers, dates and times go
 * into the row inline with a style index, and each text goes to a spool of shared strings and is
 * referenced by its running index. Finished rows go to a second spool. CloseFile streams both
 * spools into a ZipPackage between generated heads and tails, together with the fixed parts.
 * CreateFileStream must run first, since it makes the spools the row methods write to.
 */
#include "export/xlsx_writer.h"

#include <ctime>
#include <exception>

#include "export/export_limits.h"
#include "export/sheet_text.h"
#include "export/sheet_value.h"
#include "export/spool_file.h"
#include "export/xlsx_package_parts.h"
#include "export/zip_package.h"

namespace tessaly {

namespace {

constexpr std::int32_t kMaxColumns = 16384;
constexpr std::int32_t kMaxRowIndex = 1048575;  // rows 1 to 1,048,576
// Parts whose size, measured or estimated, exceeds this are opened with the zip64 flag.
constexpr std::int64_t kLargePart = std::int64_t{0xF0000000};

// W3CDTF in UTC to the second with a trailing Z, as core.xml takes it; its 20 characters fit the
// buffer.
std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// Style 0 and a null type are left out as the defaults, so a plain number cell carries only its
// reference and value. Type "s" makes the value a shared string index.
void AppendCell(std::string& row, const std::string& reference, int style, const char* type, const std::string& value) {
  row += "<c r=\"";
  row += reference;
  row += '"';
  if (style != 0) {
    row += " s=\"";
    row += std::to_string(style);
    row += '"';
  }
  if (type != nullptr) {
    row += " t=\"";
    row += type;
    row += '"';
  }
  row += "><v>";
  row += value;
  row += "</v></c>";
}

// Text with a blank at either end gets xml:space="preserve" so a reader keeps those blanks; empty
// text needs neither.
bool StartsOrEndsWithBlank(const std::string& text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  return !text.empty() && (blank(text.front()) || blank(text.back()));
}

}  // namespace

XlsxWriter::XlsxWriter(const Locale& locale) : locale_(locale) {}

XlsxWriter::~XlsxWriter() = default;

void XlsxWriter::CreateFileStream(const std::string& fileName) {
  zip_.reset();
  FormatWriter::CreateFileStream(fileName);  // the row count, and the file's error when it cannot be made
  fileName_ = fileName;
  rows_ = std::make_unique<SpoolFile>();
  strings_ = std::make_unique<SpoolFile>();
  stringCount_ = 0;
  sheetBytes_ = 0;
  lastColumn_ = 0;
  columnWidths_.clear();
}

void XlsxWriter::InitFont(ExportFont& font, bool setDefaults) {
  if (!setDefaults) return;
  font.name = "Calibri";
  font.size = 11;
}

std::int32_t XlsxWriter::MaxColumns() const { return kMaxColumns; }

std::int32_t XlsxWriter::MaxRows() const { return kMaxRowIndex; }

void XlsxWriter::WriteFileBegin() {}

void XlsxWriter::WriteDimensions(std::int32_t, std::int32_t columnCount) { lastColumn_ = columnCount; }

void XlsxWriter::WriteColumnWidth(std::int32_t column, std::int32_t width) {
  // 10 and anything below 1 become 12: 10 → 12, 0 → 12, 15 → 15. Each 0-based column gets a col
  // element of its own, with min and max both column + 1.
  if (width == 10 || width < 1) width = 12;
  columnWidths_ += "<col min=\"" + std::to_string(column + 1) + "\" max=\"" + std::to_string(column + 1) +
                   "\" width=\"" + std::to_string(width) + "\" customWidth=\"1\"/>";
}

void XlsxWriter::WriteRowStart() {
  FormatWriter::WriteRowStart();
  // Taken after the base class's WriteRowStart, so it is this row's count; every cell reference of
  // the row ends with it.
  rowNumber_ = std::to_string(RowCount());
  row_ = "<row r=\"" + rowNumber_ + "\">";
}

void XlsxWriter::WriteData(ExportCellKind kind, std::int32_t, std::int32_t column, const std::string& value,
                           CellAlignment) {
  const SheetValue cell = ReadSheetValue(kind, value, locale_);
  const std::string reference = ColumnLetters(column + 1) + rowNumber_;
  switch (cell.type) {
    // An empty value writes no c element at all, leaving a gap in the row.
    case SheetValueType::Empty: return;
    case SheetValueType::Integer:
      AppendCell(row_, reference, xlsx_parts::kStyleInteger, nullptr, std::to_string(cell.integer));
      return;
    case SheetValueType::Number: AppendCell(row_, reference, 0, nullptr, ShortestNumberText(cell.number)); return;
    case SheetValueType::Date:
      AppendCell(row_, reference, xlsx_parts::kStyleDate, nullptr, ShortestNumberText(cell.number));
      return;
    case SheetValueType::DateTime:
      AppendCell(row_, reference, xlsx_parts::kStyleDateTime, nullptr, ShortestNumberText(cell.number));
      return;
    case SheetValueType::Time:
      AppendCell(row_, reference, xlsx_parts::kStyleTime, nullptr, ShortestNumberText(cell.number));
      return;
    case SheetValueType::Text: break;
  }
  // Every text is a shared string of its own: the strings go to a file in the order
  // written, so no table of them is kept in memory.
  const std::string text = XlsxCellText(value);
  strings_->Write(StartsOrEndsWithBlank(text) ? "<si><t xml:space=\"preserve\">" : "<si><t>");
  strings_->Write(text);
  strings_->Write("</t></si>\r\n");
  // The index is the count before this string, so the n-th text written, counted from 0, refers to
  // the n-th si in the spool.
  AppendCell(row_, reference, 0, "s", std::to_string(stringCount_++));
}

void XlsxWriter::WriteRowEnd() {
  row_ += "</row>\r\n";
  rows_->Write(row_);
  sheetBytes_ += static_cast<std::int64_t>(row_.size());
  row_.clear();
}

void XlsxWriter::RowLimitReached(std::int32_t writtenRows) { throw RowLimitError("XLSX", writtenRows); }

void XlsxWriter::WriteSheet() {
  std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<worksheet "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><dimension ref=\"A1";
  // A lone A1 unless there is more than one row or column. Otherwise, for example, 10 rows of 3
  // columns give A1: followed by the letters for column 3 and 10; the max with 1 keeps the range
  // valid when a count is 0.
  if (RowCount() > 1 || lastColumn_ > 1)
    head += ":" + ColumnLetters(std::max(lastColumn_, 1)) + std::to_string(std::max(RowCount(), 1));
  head +=
      "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"><selection activeCell=\"A1\" "
      "sqref=\"A1\"/></sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
  // Left out when no width was written, since a cols element needs at least one col.
  if (!columnWidths_.empty()) head += "<cols>" + columnWidths_ + "</cols>";
  head += "<sheetData>\r\n";
  zip_->BeginPart("xl/worksheets/sheet1.xml", sheetBytes_ > kLargePart);
  zip_->Write(head);
  rows_->CopyTo([this](std::string_view piece) { zip_->Write(piece); });
  zip_->Write(
      "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
      "footer=\"0.3\"/></worksheet>\r\n");
  zip_->EndPart();
}

void XlsxWriter::WriteSharedStrings() {
  const std::string count = std::to_string(stringCount_);
  // The strings part has no byte count, so its size is estimated at 16 bytes per string and
  // checked against the same limit.
  zip_->BeginPart("xl/sharedStrings.xml", stringCount_ * 16 > kLargePart);
  zip_->Write(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<sst "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
      count + "\" uniqueCount=\"" + count + "\">\r\n");
  strings_->CopyTo([this](std::string_view piece) { zip_->Write(piece); });
  zip_->Write("</sst>\r\n");
  zip_->EndPart();
}

void XlsxWriter::CloseFile() {
  if (!IsFileOpen()) return;
  // The package is written as a file of its own, so the row stream is dropped, never put
  // in place; an export that failed assembles no package and leaves the old file.
  const bool failed = std::current_exception() != nullptr;
  DropFileStream();
  if (failed) {
    rows_.reset();
    strings_.reset();
    return;
  }
  try {
    zip_ = std::make_unique<ZipPackage>(fileName_);
    const std::string sheetName = WorksheetName(fileName_);
    zip_->AddPart("_rels/.rels", xlsx_parts::kRootRelations);
    zip_->AddPart("docProps/app.xml", xlsx_parts::AppProperties(sheetName));
    zip_->AddPart("docProps/core.xml", xlsx_parts::CoreProperties(XlsxCellText(keyGenerator), UtcNow()));
    zip_->AddPart("xl/theme/theme1.xml", xlsx_parts::Theme("Calibri"));
    WriteSheet();
    WriteSharedStrings();
    zip_->AddPart("xl/styles.xml", xlsx_parts::kStyles);
    zip_->AddPart("xl/workbook.xml", xlsx_parts::Workbook(sheetName));
    zip_->AddPart("xl/_rels/workbook.xml.rels", xlsx_parts::kWorkbookRelations);
    zip_->AddPart("[Content_Types].xml", xlsx_parts::kContentTypes);
    zip_->Finish();
  } catch (...) {
    zip_.reset();
    rows_.reset();
    strings_.reset();
    throw;
  }
  zip_.reset();
  rows_.reset();
  strings_.reset();
}

}  // namespace tessaly
