/*
 * Writes one worksheet in the Excel 2003 XML spreadsheet format through the FormatWriter calls.
 * WriteFileBegin writes the declaration and document properties straight to the stream. Each row
 * is built in row_ between WriteRowStart and WriteRowEnd and then appended to a spool file.
 * WriteFileEnd writes the Styles element, opens the worksheet and copies the spooled rows into it,
 * so rows can be produced before the styles that precede them in the file. CreateFileStream must
 * run first, since it sets the sheet name and creates the spool.
 */
#include "export/excel_xml_writer.h"

#include <ctime>

#include "export/export_limits.h"
#include "export/iso_date.h"
#include "export/sheet_text.h"
#include "export/sheet_value.h"
#include "export/spool_file.h"

namespace tessaly {

namespace {

constexpr std::int32_t kMaxColumns = 16384;
constexpr std::int32_t kMaxRowIndex = 1048575;

std::string LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &local);
  return text;
}

// "2024-02-29T13:02:03.000".
std::string XmlDateTime(const SheetValue& value) {
  // A Date value is written with a zero time, so a date alone becomes "2024-02-29T00:00:00.000".
  const ClockTime time = value.type == SheetValueType::Date ? ClockTime{} : value.time;
  return IsoDateText(value.date) + "T" + IsoTimeText(time) + "." + ZeroPadded(time.millisecond, 3);
}

// A null style leaves out ss:StyleID, so the cell takes the default format; data is appended
// unchanged.
void AppendCell(std::string& row, const char* style, const char* type, const std::string& data) {
  row += "<Cell";
  if (style != nullptr) {
    row += " ss:StyleID=\"";
    row += style;
    row += '"';
  }
  row += "><Data ss:Type=\"";
  row += type;
  row += "\">";
  row += data;
  row += "</Data></Cell>";
}

}  // namespace

ExcelXmlWriter::ExcelXmlWriter(const Locale& locale) : locale_(locale) {}

ExcelXmlWriter::~ExcelXmlWriter() = default;

void ExcelXmlWriter::CreateFileStream(const std::string& fileName) {
  FormatWriter::CreateFileStream(fileName);
  sheetName_ = WorksheetName(fileName);
  rows_ = std::make_unique<SpoolFile>();
}

void ExcelXmlWriter::WriteText(const std::string& text) { Stream().Write(text); }

void ExcelXmlWriter::InitFont(ExportFont& font, bool setDefaults) {
  // Without setDefaults the caller's font is left as it is.
  if (!setDefaults) return;
  font.name = "Calibri";
  font.size = 11;
}

std::int32_t ExcelXmlWriter::MaxColumns() const { return kMaxColumns; }

// WriteGrid stops only once its written count exceeds this value, so rows 0 through 1048575 are
// written: 1,048,576 in all, the title row included.
std::int32_t ExcelXmlWriter::MaxRows() const { return kMaxRowIndex; }

void ExcelXmlWriter::WriteFileBegin() {
  const std::string now = LocalNow();
  WriteText(
      "<?xml version=\"1.0\"?>\r\n<?mso-application progid=\"Excel.Sheet\"?>\r\n"
      "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" \r\n"
      "xmlns:o=\"urn:schemas-microsoft-com:office:office\" \r\n"
      "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" \r\n"
      "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\" \r\n"
      "xmlns:html=\"http://www.w3.org/TR/REC-html40\">\r\n"
      "  <DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">\r\n"
      "    <Author>ZoVavazo veziz</Author>\r\n    <LastAuthor>ZoVavazo veziz</LastAuthor>\r\n"
      "    <Created>" +
      now + "</Created>\r\n    <LastSaved>" + now +
      "</LastSaved>\r\n"
      "    <Version>12.00</Version>\r\n  </DocumentProperties>\r\n");
}

void ExcelXmlWriter::WriteRowStart() {
  FormatWriter::WriteRowStart();
  row_ = "      <Row>";
}

void ExcelXmlWriter::WriteData(ExportCellKind kind, std::int32_t, std::int32_t, const std::string& value,
                               CellAlignment) {
  const SheetValue cell = ReadSheetValue(kind, value, locale_);
  switch (cell.type) {
    case SheetValueType::Empty: row_ += "<Cell/>"; return;  // keeps the next cells in their columns
    // Integers get style s1 (format "0") so they show without decimals; plain numbers take no
    // style and are written in their shortest text.
    case SheetValueType::Integer: AppendCell(row_, "s1", "Number", std::to_string(cell.integer)); return;
    case SheetValueType::Number: AppendCell(row_, nullptr, "Number", ShortestNumberText(cell.number)); return;
    case SheetValueType::Date: AppendCell(row_, "s14", "DateTime", XmlDateTime(cell)); return;
    case SheetValueType::DateTime: AppendCell(row_, "s22", "DateTime", XmlDateTime(cell)); return;
    // A time alone is a day fraction: the day before 1900 that Excel writes with it is
    // read by LibreOffice as one day later.
    case SheetValueType::Time: AppendCell(row_, "s20", "Number", ShortestNumberText(cell.number)); return;
    // The cell text is made from the raw value, not from the parsed SheetValue.
    case SheetValueType::Text: AppendCell(row_, nullptr, "String", ExcelXmlCellText(value)); return;
  }
}

void ExcelXmlWriter::WriteRowEnd() {
  row_ += "</Row>\r\n";
  // Each finished row goes to the spool at once and row_ is cleared, so only one row is held in
  // memory.
  rows_->Write(row_);
  row_.clear();
}

// Reaching the row limit ends the export with an error carrying the count of rows already written.
void ExcelXmlWriter::RowLimitReached(std::int32_t writtenRows) { throw RowLimitError("XMLS", writtenRows); }

void ExcelXmlWriter::WriteFileEnd() {
  WriteText(
      "  <Styles>\r\n"
      "    <Style ss:ID=\"s1\"><NumberFormat ss:Format=\"0\"/></Style>\r\n"
      "    <Style ss:ID=\"s2\"><NumberFormat ss:Format=\"0.00\"/></Style>\r\n"
      "    <Style ss:ID=\"s14\"><NumberFormat ss:Format=\"Short Date\"/></Style>\r\n"
      "    <Style ss:ID=\"s20\"><NumberFormat ss:Format=\"Long Time\"/></Style>\r\n"
      "    <Style ss:ID=\"s22\"><NumberFormat ss:Format=\"General Date\"/></Style>\r\n"
      "    <Style ss:ID=\"s44\"><NumberFormat ss:Format=\"Currency\"/></Style>\r\n"
      "  </Styles>");
  WriteText("\r\n  <Worksheet ss:Name=\"" + sheetName_ + "\">\r\n    <Table>\r\n");
  // rows_ is null when CreateFileStream never ran, and the table is then closed empty; the reset
  // releases the spool after its rows are copied.
  if (rows_) rows_->CopyTo([this](std::string_view piece) { Stream().Write(piece); });
  rows_.reset();
  WriteText("    </Table>\r\n  </Worksheet>\r\n</Workbook>\r\n");
}

}  // namespace tessaly
