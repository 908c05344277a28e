#include "reader/recover_deleted.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "base/file_replacement.h"
#include "base/message_format.h"
#include "reader/reader_errors.h"
#include "reader/stream.h"
#include "reader/table_format.h"
#include "reader/table_header_reader.h"

namespace tessaly {

namespace {

struct TableLayout {
  std::uint64_t recordsStart = 0;
  std::size_t recordSize = 0;
};

[[noreturn]] void Refuse(const std::string& path, const std::string& problem) {
  throw TableFileError("Deleted records of " + path + " cannot be recovered: " + problem);
}

// Reads the header and checks that the file is a plain table whose records can be walked.
TableLayout ReadLayout(FileStream& file) {
  const HeaderOnDisk onDisk = ReadHeaderOnDisk(file);
  const TableHeader& header = onDisk.header;
  if (header.recordSize == 0 || header.recordSize > kRecordBufferSize)
    Refuse(file.Name(), "its header gives an invalid record size of " + std::to_string(header.recordSize) + " bytes.");
  if (header.fieldCount > kMaxFieldCount)
    Refuse(file.Name(), "its header announces " + std::to_string(header.fieldCount) + " fields.");
  TableLayout layout;
  layout.recordsStart = onDisk.size + std::uint64_t{header.fieldCount} * FieldDefSizeOnDisk(header.version);
  layout.recordSize = header.recordSize;
  if (layout.recordsStart > file.Size()) Refuse(file.Name(), "the file ends inside its field definitions.");
  // Checked after the layout, so that a file that is no table is not called encrypted.
  if (header.encrypted != 0)
    Refuse(file.Name(), "the table is encrypted, and clearing an enciphered state byte would damage the record.");
  return layout;
}

bool HasRecordToRecover(FileStream& file, const TableLayout& layout) {
  std::vector<std::uint8_t> record(layout.recordSize);
  file.Seek(layout.recordsStart);
  while (file.Position() < file.Size()) {
    if (file.Read(record.data(), record.size()) > 0 && record[0] != 0) return true;
  }
  return false;
}

// The copy with cleared states, written beside the original and renamed over it.
class TemporaryCopy {
 public:
  explicit TemporaryCopy(const std::string& original) : original_(original), replacement_(original) {
    if (!replacement_.IsOpen()) Fail("cannot create a temporary file beside it");
  }

  void Write(const std::uint8_t* data, std::size_t length) {
    if (!replacement_.Write(std::string_view(reinterpret_cast<const char*>(data), length)))
      Fail("cannot write the temporary copy");
  }

  void ReplaceOriginal() {
    if (!replacement_.Commit()) Fail("cannot replace the original file");
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw TableFileError("Deleted records of " + original_ + " cannot be recovered: " + what + " (" +
                         std::strerror(errno) + ").");
  }

  std::string original_;
  FileReplacement replacement_;
};

void CopyWithStatesCleared(FileStream& file, const TableLayout& layout, TemporaryCopy& copy) {
  std::vector<std::uint8_t> chunk(64 * 1024);
  file.Seek(0);
  for (std::uint64_t left = layout.recordsStart; left > 0;) {
    const std::size_t n =
        file.Read(chunk.data(), static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size())));
    copy.Write(chunk.data(), n);
    left -= n;
  }
  std::vector<std::uint8_t> record(layout.recordSize);
  while (file.Position() < file.Size()) {
    const std::size_t n = file.Read(record.data(), record.size());
    if (n == 0) break;
    record[0] = 0;
    copy.Write(record.data(), n);
  }
}

// The file that is really replaced: a data file reached through a symbolic link is
// replaced where it lies, so that the link keeps pointing at the recovered table.
std::string FileToReplace(const std::string& fileName) {
  std::error_code ec;
  const std::filesystem::path target = std::filesystem::canonical(fileName, ec);
  return ec ? fileName : target.string();
}

}  // namespace

RecoveryResult RecoverDeletedRecords(const std::string& fileName,
                                     const std::function<bool(const std::string& prompt)>& confirm) {
  if (confirm && !confirm(FormatMessage(recovery_texts::kPromptUndelete, {fileName}))) return RecoveryResult::Cancelled;
  FileStream file(fileName);
  const TableLayout layout = ReadLayout(file);
  if (!HasRecordToRecover(file, layout)) return RecoveryResult::NothingToRecover;
  const std::string target = FileToReplace(fileName);
  // The copy replaces the original by renaming, which the file's own permissions would not
  // stop; a file its owner made read-only is left alone.
  if (::access(target.c_str(), W_OK) != 0) Refuse(fileName, "the file is not writable.");
  TemporaryCopy copy(target);
  CopyWithStatesCleared(file, layout, copy);
  copy.ReplaceOriginal();
  return RecoveryResult::Recovered;
}

}  // namespace tessaly
