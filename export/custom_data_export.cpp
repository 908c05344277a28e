/*
 * Default behaviour of the TCustomDataExport base. Most hooks do nothing, fonts default to Arial 8
 * when asked, and the row and column limits are the int32 maximum. The output stream is owned
 * through a unique pointer: CreateFileStream opens it, and CloseFile releases it after running
 * BeforeClose and then WriteFileEnd.
 */
#include "export/custom_data_export.h"

#include <limits>
#include <stdexcept>

namespace tessaly {

TCustomDataExport::~TCustomDataExport() = default;

void TCustomDataExport::BeginExport() {}

void TCustomDataExport::EndExport() {}

void TCustomDataExport::CreateFileStream(const std::string& fileName) {
  stream_.reset();  // a file left open by an earlier run is freed before the name is reused
  stream_ = std::make_unique<TBufferedFileStream>(fileName);
  // Row counting restarts with each new file; WriteRowStart increments it once per row.
  rowCount_ = 0;
}

void TCustomDataExport::WriteFileEnd() {}

void TCustomDataExport::WriteText(const std::string&) {}

void TCustomDataExport::InitFont(TExportFont& font, bool setDefaults) {
  if (!setDefaults) return;
  font.name = "Arial";
  font.size = 8;
}

std::int32_t TCustomDataExport::MaxColumns() const { return std::numeric_limits<std::int32_t>::max(); }

std::int32_t TCustomDataExport::MaxRows() const { return std::numeric_limits<std::int32_t>::max(); }

void TCustomDataExport::WriteFileBegin() {}

void TCustomDataExport::CloseFile() {
  if (stream_ == nullptr) return;
  try {
    BeforeClose();
    WriteFileEnd();
  } catch (...) {
    stream_.reset();  // keeps what was written; the hook's error is the one to report
    throw;
  }
  // Ownership moves out before Close, so stream_ is already null if Close throws, and a later
  // CloseFile returns at once.
  const std::unique_ptr<TBufferedFileStream> stream = std::move(stream_);
  stream->Close();
}

void TCustomDataExport::CloseFileQuietly() noexcept {
  try {
    CloseFile();
  } catch (...) {
    // The caller is already handling the first error.
  }
  stream_.reset();
}

void TCustomDataExport::FlushRow() {}

void TCustomDataExport::BeforeClose() {}

void TCustomDataExport::WriteData(TCellType, std::int32_t, std::int32_t, const std::string&, TAlignment) {}

void TCustomDataExport::WriteRowStart() { ++rowCount_; }

void TCustomDataExport::WriteRowEnd() {}

void TCustomDataExport::WriteDimensions(std::int32_t, std::int32_t) {}

void TCustomDataExport::WriteColumnWidth(std::int32_t, std::int32_t) {}

TBufferedFileStream& TCustomDataExport::Stream() {
  // Calling Stream before CreateFileStream, or after CloseFile, throws logic_error instead of
  // dereferencing a null pointer.
  if (stream_ == nullptr) throw std::logic_error("The export has no open output file.");
  return *stream_;
}

}  // namespace tessaly
