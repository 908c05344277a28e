#include "export/lotus_writer.h"

#include <algorithm>

#include "export/binary_record.h"
#include "export/code_page_output.h"
#include "export/export_limits.h"
#include "export/sheet_value.h"

namespace tessaly {

namespace {

constexpr std::uint16_t kBof = 0;
constexpr std::uint16_t kEof = 1;
constexpr std::uint16_t kRange = 6;
constexpr std::uint16_t kBlank = 12;
constexpr std::uint16_t kInteger = 13;
constexpr std::uint16_t kNumber = 14;
constexpr std::uint16_t kLabel = 15;
constexpr std::uint16_t kWk1Version = 0x0406;  // the BOF of WK1 files, whose sheets have 8,192 rows
constexpr std::int32_t kMaxRowIndex = 8191;
constexpr std::size_t kLabelBytes = 253;  // with prefix and closing zero within 255

// Format bytes: protected (bit 7), format type (bits 4-6), places or special format (bits 0-3).
constexpr std::uint8_t kFormatGeneral = 0xF1;  // special: general
constexpr std::uint8_t kFormatInteger = 0x80;  // fixed, no places
constexpr std::uint8_t kFormatDate = 0xF9;     // special D4: full international date
constexpr std::uint8_t kFormatTime = 0xFB;     // special D8: full international time

BinaryRecord CellRecord(std::uint16_t id, std::uint8_t format, std::int32_t row, std::int32_t column) {
  BinaryRecord record(id);
  record.U8(format).U16(static_cast<std::uint16_t>(column)).U16(static_cast<std::uint16_t>(row));
  return record;
}

char LabelPrefix(CellAlignment alignment) {
  switch (alignment) {
    case CellAlignment::Right: return '"';
    case CellAlignment::Centre: return '^';
    default: return '\'';
  }
}

}  // namespace

std::string LotusLabelText(std::string_view ansi) {
  std::string text;
  for (const char c : ansi) {
    if (text.size() == kLabelBytes) break;
    if (c == '\0') continue;  // a zero byte ends a label
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20)
      text += ' ';  // a label is one line
    else if (b == 0xA2)
      text += 'c';  // the readers disagree on the PC code page of cent
    else if (b == 0xA5)
      text += 'Y';  // and yen (437 or 850)
    else
      text += c;
  }
  return RepresentableText(text, ExportCodePage::Oem);
}

std::int32_t LotusWriter::MaxColumns() const { return 255; }

std::int32_t LotusWriter::MaxRows() const { return kMaxRowIndex; }

void LotusWriter::WriteFileBegin() { Stream().Write(BinaryRecord(kBof).U16(kWk1Version).Encoded()); }

void LotusWriter::WriteDimensions(std::int32_t rowCount, std::int32_t columnCount) {
  const auto lastRow = static_cast<std::uint16_t>(std::clamp(rowCount - 1, 0, kMaxRowIndex));
  const auto lastColumn = static_cast<std::uint16_t>(std::clamp(columnCount - 1, 0, MaxColumns() - 1));
  Stream().Write(BinaryRecord(kRange).U16(0).U16(0).U16(lastColumn).U16(lastRow).Encoded());
}

void LotusWriter::WriteData(ExportCellKind kind, std::int32_t row, std::int32_t column, const std::string& value,
                            CellAlignment alignment) {
  if (column >= 256) return;
  const SheetValue cell = ReadSheetValue(kind, value, locale_);
  switch (cell.type) {
    case SheetValueType::Empty: Stream().Write(CellRecord(kBlank, kFormatGeneral, row, column).Encoded()); return;
    case SheetValueType::Integer:
      // INTEGER holds a signed 16-bit value.
      if (cell.integer >= -32768 && cell.integer <= 32767) {
        Stream().Write(CellRecord(kInteger, kFormatInteger, row, column)
                           .U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(cell.integer)))
                           .Encoded());
      } else {
        Stream().Write(CellRecord(kNumber, kFormatInteger, row, column).Double(cell.number).Encoded());
      }
      return;
    case SheetValueType::Number:
      Stream().Write(CellRecord(kNumber, kFormatGeneral, row, column).Double(cell.number).Encoded());
      return;
    case SheetValueType::Date:
    case SheetValueType::DateTime:
      // Lotus has no format for date and time together: the date shows, the time is kept.
      Stream().Write(CellRecord(kNumber, kFormatDate, row, column).Double(cell.number).Encoded());
      return;
    case SheetValueType::Time:
      Stream().Write(CellRecord(kNumber, kFormatTime, row, column).Double(cell.number).Encoded());
      return;
    case SheetValueType::Text: {
      const std::string text = LotusLabelText(value);
      Stream().Write(CellRecord(kLabel, kFormatGeneral, row, column)
                         .U8(static_cast<std::uint8_t>(LabelPrefix(alignment)))
                         .Bytes(ConvertToCodePage(text, ExportCodePage::Oem))
                         .U8(0)
                         .Encoded());
      return;
    }
  }
}

void LotusWriter::RowLimitReached(std::int32_t writtenRows) { throw RowLimitError("WK1", writtenRows); }

void LotusWriter::WriteFileEnd() { Stream().Write(BinaryRecord(kEof).Encoded()); }

}  // namespace tessaly
