#include "export/format_writer.h"

#include <exception>
#include <limits>
#include <stdexcept>

namespace tessaly {

FormatWriter::~FormatWriter() = default;

void FormatWriter::BeginExport() {}

void FormatWriter::EndExport() {}

void FormatWriter::CreateFileStream(const std::string& fileName) {
  stream_.reset();  // a file left open by an earlier run is freed before the name is reused
  stream_ = std::make_unique<BufferedFileWriter>(fileName);
  rowCount_ = 0;
}

void FormatWriter::WriteFileEnd() {}

void FormatWriter::WriteText(const std::string&) {}

void FormatWriter::InitFont(ExportFont& font, bool setDefaults) {
  if (!setDefaults) return;
  font.name = "Arial";
  font.size = 8;
}

std::int32_t FormatWriter::MaxColumns() const { return std::numeric_limits<std::int32_t>::max(); }

std::int32_t FormatWriter::MaxRows() const { return std::numeric_limits<std::int32_t>::max(); }

void FormatWriter::WriteFileBegin() {}

void FormatWriter::CloseFile() {
  if (stream_ == nullptr) return;
  // Closing after an error drops the file: the old one stays, or none appears.
  const bool failed = std::current_exception() != nullptr;
  try {
    BeforeClose();
    WriteFileEnd();
  } catch (...) {
    stream_.reset();  // drops the file; the hook's error is the one to report
    throw;
  }
  const std::unique_ptr<BufferedFileWriter> stream = std::move(stream_);
  if (!failed) stream->Close();
}

void FormatWriter::CloseFileQuietly() noexcept {
  try {
    CloseFile();
  } catch (...) {
    // The caller is already handling the first error.
  }
  stream_.reset();
}

void FormatWriter::FlushRow() {}

void FormatWriter::BeforeClose() {}

void FormatWriter::WriteData(ExportCellKind, std::int32_t, std::int32_t, const std::string&, CellAlignment) {}

void FormatWriter::WriteRowStart() { ++rowCount_; }

void FormatWriter::WriteRowEnd() {}

void FormatWriter::WriteDimensions(std::int32_t, std::int32_t) {}

void FormatWriter::WriteColumnWidth(std::int32_t, std::int32_t) {}

DateCells FormatWriter::DateCellKinds() const { return DateCells::AsText; }

void FormatWriter::RowLimitReached(std::int32_t) {}

BufferedFileWriter& FormatWriter::Stream() {
  if (stream_ == nullptr) throw std::logic_error("The export has no open output file.");
  return *stream_;
}

}  // namespace tessaly
