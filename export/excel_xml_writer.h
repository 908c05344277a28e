// The Excel 2003 XML spreadsheet writer: one worksheet of an XML workbook. Rows are spooled
// to a temporary file and copied behind the styles when the file is closed.
#pragma once

#include <memory>
#include <string>

#include "export/format_writer.h"
#include "model/locale.h"

namespace tessaly {

class SpoolFile;

class ExcelXmlWriter : public FormatWriter {
 public:
  explicit ExcelXmlWriter(const Locale& locale);
  ~ExcelXmlWriter() override;

  void CreateFileStream(const std::string& fileName) override;
  void WriteText(const std::string& text) override;
  void InitFont(ExportFont& font, bool setDefaults) override;
  std::int32_t MaxColumns() const override;
  std::int32_t MaxRows() const override;
  void WriteFileBegin() override;
  void WriteFileEnd() override;
  void WriteRowStart() override;
  void WriteData(ExportCellKind kind, std::int32_t row, std::int32_t column, const std::string& value,
                 CellAlignment alignment) override;
  void WriteRowEnd() override;
  DateCells DateCellKinds() const override { return DateCells::Typed; }
  void RowLimitReached(std::int32_t writtenRows) override;

 private:
  const Locale& locale_;
  std::string sheetName_;
  std::unique_ptr<SpoolFile> rows_;
  std::string row_;
};

}  // namespace tessaly
