/*
 * Writes a BIFF2 worksheet. WriteFileBegin emits the BOF, code page, one font, 36 FORMAT records
 * and one XF per entry of kXfFormats. Dimensions, column widths and cell records follow, and
 * WriteFileEnd closes the stream with EOF. A cell record names both an XF position and a format
 * index, so kXfFormats, XfIndex and the XF records written in WriteFileBegin must keep the same
 * order. FORMAT records go out in index order, so a cell's format byte is the position of its
 * FORMAT record.
 */
#include "export/biff_writer.h"

#include <algorithm>
#include <array>

#include "export/binary_record.h"
#include "export/code_page_output.h"
#include "export/export_limits.h"
#include "export/sheet_value.h"

namespace tessaly {

namespace {

constexpr std::uint16_t kBof = 0x0009;  // the BIFF2 BOF, matching the BIFF2 cell records
constexpr std::uint16_t kDimensions = 0x0000;
constexpr std::uint16_t kBlank = 0x0001;
constexpr std::uint16_t kInteger = 0x0002;
constexpr std::uint16_t kNumber = 0x0003;
constexpr std::uint16_t kLabel = 0x0004;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kFormat = 0x001E;
constexpr std::uint16_t kColumnWidth = 0x0024;
constexpr std::uint16_t kCodePage = 0x0042;
constexpr std::uint16_t kFont = 0x0031;
constexpr std::uint16_t kXf = 0x0043;
// The highest row index a 16-bit row field can hold.
constexpr std::int32_t kMaxRowIndex = 65535;
// Number of FORMAT records written, indexes 0–35, and the size of the format text table.
constexpr int kFormatCount = 36;

// Format indexes of the FORMAT records below.
constexpr std::uint8_t kFormatGeneral = 0;
constexpr std::uint8_t kFormatInteger = 1;
constexpr std::uint8_t kFormatDate = 14;
constexpr std::uint8_t kFormatTime = 21;
constexpr std::uint8_t kFormatDateTime = 22;

// The locale's short date as a number format: %d dd, %m mm, %Y yyyy.
std::string DateFormat(const Locale& locale) {
  std::string format;
  const std::string& pattern = locale.shortDatePattern;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // A lone trailing "%" and ordinary characters are copied. Unknown codes are dropped:
    // "%d/%m/%Y" gives "dd/mm/yyyy", and "%e.%m.%y" gives "d.mm.yyyy".
    if (pattern[i] != '%' || i + 1 == pattern.size()) {
      format += pattern[i];
      continue;
    }
    switch (pattern[++i]) {
      case 'd': format += "dd"; break;
      case 'e': format += "d"; break;
      case 'm': format += "mm"; break;
      case 'y':
      case 'Y': format += "yyyy"; break;
      default: break;
    }
  }
  // The US form is used when the pattern yields nothing.
  return format.empty() ? "mm/dd/yyyy" : format;
}

// One cell format (XF) per number format the cells use; a cell names both.
constexpr std::array<std::uint8_t, 5> kXfFormats = {kFormatGeneral, kFormatInteger, kFormatDate, kFormatTime,
                                                    kFormatDateTime};

// Returns the position in kXfFormats: kFormatDate (14) gives XF 2, and a format that is not listed
// falls back to XF 0.
std::uint8_t XfIndex(std::uint8_t format) {
  for (std::size_t i = 0; i < kXfFormats.size(); ++i)
    if (kXfFormats[i] == format) return static_cast<std::uint8_t>(i);
  return 0;
}

std::uint8_t AlignmentCode(CellAlignment alignment) {
  switch (alignment) {
    // Right is 3 and centre is 2; left and any other alignment get 1.
    case CellAlignment::Right: return 3;
    case CellAlignment::Centre: return 2;
    default: return 1;
  }
}

BinaryRecord CellRecord(std::uint16_t id, std::int32_t row, std::int32_t column, std::uint8_t format,
                        CellAlignment alignment) {
  BinaryRecord record(id);
  // The casts keep only the low 16 bits, so row and column must stay within MaxRows and
  // MaxColumns.
  record.U16(static_cast<std::uint16_t>(row)).U16(static_cast<std::uint16_t>(column));
  // The three attribute bytes follow: XF position, format index and alignment code.
  record.U8(XfIndex(format)).U8(format).U8(AlignmentCode(alignment));
  return record;
}

}  // namespace

// Format codes are stored in their English form (readers localise them when they show
// them), so the separators are not replaced here.
std::string BiffFormatText(int index, const Locale& locale) {
  static const std::array<const char*, kFormatCount> kTexts = {"General",
                                                               "0",
                                                               "0.00",
                                                               "#,##0",
                                                               "#,##0.00",
                                                               "($#,##0_);($#,##0)",
                                                               "($#,##0_);[Red]($#,##0)",
                                                               "",
                                                               "$#,##0.00_);[Red]($#,##0.00)",
                                                               "0%",
                                                               "0.00%",
                                                               "0.00E+00",
                                                               "# ?/?",
                                                               "# ?\?/??",
                                                               "",
                                                               "d-mmm-yy",
                                                               "d-mmm",
                                                               "mmm-yy",
                                                               "h:mm AM/PM",
                                                               "h:mm:ss AM/PM",
                                                               "h:mm",
                                                               "h:mm:ss",
                                                               "",
                                                               "(#,##0_);(#,##0)",
                                                               "(#,##0_);[Red](#,##0)",
                                                               "(#,##0.00_);(#,##0.00)",
                                                               "(#,##0.00_);[Red](#,##0.00)",
                                                               "_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)",
                                                               "_($* #,##0_);_($* (#,##0);_($* \"-\"_);_(@_)",
                                                               "_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)",
                                                               "_($* #,##0.00_);_($* (#,##0.00);_($* \"-\"??_);_(@_)",
                                                               "mm:ss",
                                                               "[h]:mm:ss",
                                                               "mm:ss.0",
                                                               "##0.0E+0",
                                                               "@"};
  // Index must lie in 0–35. The empty table entries at 7, 14 and 22 are the ones built from the
  // locale here.
  switch (index) {
    case 7: return "\"" + locale.currencySymbol + "\"#,##0.00";
    case kFormatDate: return DateFormat(locale);
    case kFormatDateTime: return DateFormat(locale) + " hh:mm:ss";
    default: return kTexts[static_cast<std::size_t>(index)];
  }
}

std::int32_t BiffWriter::MaxColumns() const { return 255; }

std::int32_t BiffWriter::MaxRows() const { return kMaxRowIndex; }

void BiffWriter::WriteFileBegin() {
  // BIFF version 2 with type 0x0010, a worksheet.
  Stream().Write(BinaryRecord(kBof).U16(0x0002).U16(0x0010).Encoded());
  Stream().Write(BinaryRecord(kCodePage).U16(kAnsiCodePageNumber).Encoded());
  // Height 200 in twentieths of a point is 10 pt, with no attributes, then the name's one-byte
  // length 5 and "Arial".
  Stream().Write(BinaryRecord(kFont).U16(200).U16(0).U8(5).Bytes("Arial").Encoded());
  for (int i = 0; i < kFormatCount; ++i) {
    // The FORMAT length is a single byte, hence the cut at 255.
    const std::string text = BiffFormatText(i, locale_).substr(0, 255);
    Stream().Write(BinaryRecord(kFormat).U8(static_cast<std::uint8_t>(text.size())).Bytes(text).Encoded());
  }
  // Written in kXfFormats order, so XfIndex's positions name these records.
  for (const std::uint8_t format : kXfFormats) Stream().Write(BinaryRecord(kXf).U8(0).U8(0).U8(format).U8(0).Encoded());
}

std::string BiffLabelText(std::string_view ansi) {
  std::string text;
  for (const char c : ansi) {
    // A label's length is one byte, so texts stop at kTextBytes.
    if (text.size() == BiffWriter::kTextBytes) break;
    if (c == '\0') continue;  // readers end a label at a zero byte
    const auto b = static_cast<unsigned char>(c);
    // Windows-1252 leaves these five bytes unassigned; strict decoders refuse them.
    text += (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) ? '?' : c;
  }
  return text;
}

void BiffWriter::WriteDimensions(std::int32_t rowCount, std::int32_t columnCount) {
  // Rows are clamped to 0xFFFF and columns to MaxColumns, so the casts cannot wrap.
  const auto rows = static_cast<std::uint16_t>(std::clamp(rowCount, 0, 0xFFFF));
  const auto columns = static_cast<std::uint16_t>(std::clamp(columnCount, 0, MaxColumns()));
  Stream().Write(BinaryRecord(kDimensions).U16(0).U16(rows).U16(0).U16(columns).Encoded());
}

void BiffWriter::WriteColumnWidth(std::int32_t column, std::int32_t width) {
  // First and last column are both k, so the record sets one column's width.
  const auto k = static_cast<std::uint8_t>(column);
  // The width is in 1/256 of a character. Clamping to 255 keeps 255*256 = 65280 within 16 bits.
  const auto units = static_cast<std::uint16_t>(std::clamp(width, 0, 255) * 256);
  Stream().Write(BinaryRecord(kColumnWidth).U8(k).U8(k).U16(units).Encoded());
}

void BiffWriter::WriteData(ExportCellKind kind, std::int32_t row, std::int32_t column, const std::string& value,
                           CellAlignment alignment) {
  const SheetValue cell = ReadSheetValue(kind, value, locale_);
  switch (cell.type) {
    case SheetValueType::Empty:
      Stream().Write(CellRecord(kBlank, row, column, kFormatGeneral, alignment).Encoded());
      return;
    case SheetValueType::Integer:
      // Only 0–255 use the short INTEGER record. Other whole numbers, such as 300 or -1, are
      // written as an 8-byte NUMBER that keeps the integer format.
      if (cell.integer >= 0 && cell.integer <= 255) {
        Stream().Write(CellRecord(kInteger, row, column, kFormatInteger, alignment)
                           .U16(static_cast<std::uint16_t>(cell.integer))
                           .Encoded());
      } else {
        Stream().Write(CellRecord(kNumber, row, column, kFormatInteger, alignment).Double(cell.number).Encoded());
      }
      return;
    case SheetValueType::Number:
      Stream().Write(CellRecord(kNumber, row, column, kFormatGeneral, alignment).Double(cell.number).Encoded());
      return;
    case SheetValueType::Date:
    case SheetValueType::DateTime:
    case SheetValueType::Time: {
      // The format matches the value kind, so the reader shows a date, a time or both.
      const std::uint8_t format = cell.type == SheetValueType::Date   ? kFormatDate
                                  : cell.type == SheetValueType::Time ? kFormatTime
                                                                      : kFormatDateTime;
      Stream().Write(CellRecord(kNumber, row, column, format, alignment).Double(cell.number).Encoded());
      return;
    }
    case SheetValueType::Text: {
      // The label is built from the raw value, cut to kTextBytes, with NULs dropped and unassigned
      // bytes replaced.
      const std::string text = BiffLabelText(value);
      Stream().Write(CellRecord(kLabel, row, column, kFormatGeneral, alignment)
                         .U8(static_cast<std::uint8_t>(text.size()))
                         .Bytes(text)
                         .Encoded());
      return;
    }
  }
}

// Reports the rows written so far along with the format name.
void BiffWriter::RowLimitReached(std::int32_t writtenRows) { throw RowLimitError("XLW", writtenRows); }

// EOF ends the worksheet stream; nothing is written after it.
void BiffWriter::WriteFileEnd() { Stream().Write(BinaryRecord(kEof).Encoded()); }

}  // namespace tessaly
