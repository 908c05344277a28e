// The XLSX writer: one worksheet of an Office Open XML workbook. Rows and shared strings
// are spooled to temporary files while the rows are written and go into the zip package
// when the file is closed, so memory stays bounded for any number of rows.
#pragma once

#include <memory>
#include <string>

#include "export/format_writer.h"
#include "model/locale.h"

namespace tessaly {

class SpoolFile;
class ZipPackage;

class XlsxWriter : public FormatWriter {
 public:
  explicit XlsxWriter(const Locale& locale);
  ~XlsxWriter() override;

  void CreateFileStream(const std::string& fileName) override;
  void InitFont(ExportFont& font, bool setDefaults) override;
  std::int32_t MaxColumns() const override;
  std::int32_t MaxRows() const override;
  void WriteFileBegin() override;
  void CloseFile() override;
  void WriteDimensions(std::int32_t rowCount, std::int32_t columnCount) override;
  void WriteColumnWidth(std::int32_t column, std::int32_t width) override;
  void WriteRowStart() override;
  void WriteData(ExportCellKind kind, std::int32_t row, std::int32_t column, const std::string& value,
                 CellAlignment alignment) override;
  void WriteRowEnd() override;
  DateCells DateCellKinds() const override { return DateCells::Typed; }
  void RowLimitReached(std::int32_t writtenRows) override;

 private:
  void WriteSheet();
  void WriteSharedStrings();

  const Locale& locale_;
  std::string fileName_;
  std::unique_ptr<ZipPackage> zip_;
  std::unique_ptr<SpoolFile> rows_;
  std::unique_ptr<SpoolFile> strings_;
  std::int64_t stringCount_ = 0;
  std::int64_t sheetBytes_ = 0;
  std::int32_t lastColumn_ = 0;  // the widest row written, for the dimension
  std::string columnWidths_;
  std::string row_;
  std::string rowNumber_;
};

}  // namespace tessaly
