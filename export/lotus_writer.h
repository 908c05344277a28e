// The Lotus 1-2-3 writer: one worksheet in WK1 records, 8,192 rows of 255 columns, labels
// of up to 253 bytes.
#pragma once

#include <string>
#include <string_view>

#include "export/format_writer.h"
#include "model/locale.h"

namespace tessaly {

class LotusWriter : public FormatWriter {
 public:
  explicit LotusWriter(const Locale& locale) : locale_(locale) {}

  std::int32_t MaxColumns() const override;
  std::int32_t MaxRows() const override;
  void WriteFileBegin() override;
  void WriteFileEnd() override;
  void WriteDimensions(std::int32_t rowCount, std::int32_t columnCount) override;
  void WriteData(ExportCellKind kind, std::int32_t row, std::int32_t column, const std::string& value,
                 CellAlignment alignment) override;
  DateCells DateCellKinds() const override { return DateCells::Typed; }
  void RowLimitReached(std::int32_t writtenRows) override;

 private:
  const Locale& locale_;
};

// A text as a LABEL holds it, before its conversion to the PC character set (CP437) that
// Lotus readers decode: at most 253 bytes, zero bytes left out, control characters (line
// breaks, tabs) as spaces, and the characters CP437 lacks as their look-alikes; cent and
// yen, which Lotus readers decode differently (as CP437 or CP850), as "c" and "Y".
std::string LotusLabelText(std::string_view ansi);

}  // namespace tessaly
