// The base of the binary and spreadsheet writers: the output file it owns and the hooks a
// format overrides. RunWriter (export_rows.h) drives a writer through the one export row
// loop that the text writers use as well.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "export/buffered_file_writer.h"
#include "export/export_types.h"

namespace tessaly {

// The font a writer puts into its file, kept apart from any window toolkit.
struct ExportFont {
  std::string name;
  std::int32_t size = 0;
};

class FormatWriter {
 public:
  FormatWriter() = default;
  // Frees an output file still open; what was buffered is written without error reporting.
  virtual ~FormatWriter();
  FormatWriter(const FormatWriter&) = delete;
  FormatWriter& operator=(const FormatWriter&) = delete;

  std::string keyGenerator;  // producer name some formats write into the file

  // Writer hooks, in the order the row loop calls them.
  virtual void BeginExport();
  virtual void EndExport();
  // Creates (or replaces) the output file and sets the row count to 0.
  virtual void CreateFileStream(const std::string& fileName);
  virtual void WriteFileEnd();
  virtual void WriteText(const std::string& text);
  // With setDefaults: Arial, 8 points.
  virtual void InitFont(ExportFont& font, bool setDefaults);
  virtual std::int32_t MaxColumns() const;
  virtual std::int32_t MaxRows() const;
  virtual void WriteFileBegin();
  // BeforeClose, WriteFileEnd, then closes the output file and puts it in place, throwing
  // when a write failed; called while an error is handled, it drops the file instead.
  // Does nothing when no file is open, so a file that could not be created or is already
  // closed gets no second file end.
  virtual void CloseFile();
  virtual void FlushRow();
  virtual void BeforeClose();
  virtual void WriteData(ExportCellKind kind, std::int32_t row, std::int32_t column, const std::string& value,
                         CellAlignment alignment);
  // Counts the row.
  virtual void WriteRowStart();
  virtual void WriteRowEnd();
  virtual void WriteDimensions(std::int32_t rowCount, std::int32_t columnCount);
  virtual void WriteColumnWidth(std::int32_t column, std::int32_t width);

  // Whether date cells reach WriteData as text (the default) or with their date kinds.
  virtual DateCells DateCellKinds() const;
  // Called when the row loop offers a row after MaxRows rows were written, so that row and
  // the rest are not written. The base accepts the shorter file; a writer for which that
  // means an incomplete export throws (the dispatcher then removes the file).
  virtual void RowLimitReached(std::int32_t writtenRows);

  // CloseFile for the clean-up after an error: the error being handled is the one to
  // report, so a second one from closing is dropped; the file is dropped too.
  void CloseFileQuietly() noexcept;

  // Rows started since the output file was created.
  std::int32_t RowCount() const { return rowCount_; }
  bool IsFileOpen() const { return stream_ != nullptr; }

 protected:
  // Ends the output stream without putting it in place, for a writer that writes its file
  // another way once the rows are in (a zip package).
  void DropFileStream() { stream_.reset(); }
  // The open output file; throws when there is none.
  BufferedFileWriter& Stream();

 private:
  std::unique_ptr<BufferedFileWriter> stream_;
  std::int32_t rowCount_ = 0;
};

}  // namespace tessaly
