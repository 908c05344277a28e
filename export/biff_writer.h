// The Excel BIFF writer: a single worksheet in the records of the first binary Excel
// format (BIFF2), the format every spreadsheet reader still opens. It holds 65,536 rows of
// 255 columns and texts of 255 bytes.
#pragma once

#include <string>
#include <string_view>

#include "export/format_writer.h"
#include "model/locale.h"

namespace tessaly {

class BiffWriter : public FormatWriter {
 public:
  static constexpr std::size_t kTextBytes = 255;

  explicit BiffWriter(const Locale& locale) : locale_(locale) {}

  std::int32_t MaxColumns() const override;
  std::int32_t MaxRows() const override;
  void WriteFileBegin() override;
  void WriteFileEnd() override;
  void WriteDimensions(std::int32_t rowCount, std::int32_t columnCount) override;
  void WriteColumnWidth(std::int32_t column, std::int32_t width) override;
  void WriteData(ExportCellKind kind, std::int32_t row, std::int32_t column, const std::string& value,
                 CellAlignment alignment) override;
  DateCells DateCellKinds() const override { return DateCells::Typed; }
  void RowLimitReached(std::int32_t writtenRows) override;

 private:
  const Locale& locale_;
};

// A text as a LABEL holds it: at most 255 bytes, zero bytes left out, the five bytes
// Windows-1252 leaves unassigned as '?'.
std::string BiffLabelText(std::string_view ansi);

// The format texts of the FORMAT records, in the order their indexes count.
std::string BiffFormatText(int index, const Locale& locale);

}  // namespace tessaly
