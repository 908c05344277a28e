/*
 * Buffers bytes in a fixed block and writes them to a descriptor. The descriptor is either a
 * device opened directly or the temporary file of a FileReplacement, which Close() commits. Write
 * and WriteLine count every byte into position_ before buffering, flush when the block would fill,
 * and send data too large for it straight to the descriptor. WriteAt flushes first, so its
 * positioned write lands on bytes already in the file. After Close(), even a failed one, fd_ is -1
 * and writing throws.
 */
#include "export/buffered_file_writer.h"

#include "base/file_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace tessaly {

namespace {
// Reads errno when called, so it is built right after the failing call.
std::runtime_error WriteFailure(const std::string& action, const std::string& path) {
  return std::runtime_error(action + " " + path + ": " + std::strerror(errno) + ".");
}
}  // namespace

BufferedFileWriter::BufferedFileWriter(const std::string& path) : path_(path), buffer_(kCapacity) {
  if (IsSpecialFile(path)) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) throw WriteFailure("Cannot create file", path);
    return;
  }
  // A folder, or a file the user may not write, is refused as opening it would be: the
  // rename would otherwise replace a read-only file, or fail only at the end.
  std::error_code ec;
  // is_directory reports through ec, not errno, so EISDIR is set for the message.
  if (std::filesystem::is_directory(path, ec)) errno = EISDIR;
  // A missing file passes, since F_OK fails; an existing file without write access is refused.
  if (std::filesystem::is_directory(path, ec) ||
      (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0))
    throw WriteFailure("Cannot create file", path);
  replacement_ = std::make_unique<FileReplacement>(path, 0666);
  if (!replacement_->IsOpen()) throw WriteFailure("Cannot create file", path);
  fd_ = replacement_->Fd();
}

BufferedFileWriter::~BufferedFileWriter() {
  // Only a device that was not closed is flushed and closed here.
  if (fd_ < 0 || replacement_) return;  // the replacement removes its temporary file
  try {
    Flush();
  } catch (...) {
    // Nothing can be reported from here; Close() is the checked path.
  }
  ::close(fd_);
}

void BufferedFileWriter::WriteToFile(const char* data, std::size_t length) {
  if (!WriteAll(fd_, std::string_view(data, length))) throw WriteFailure("Cannot write file", path_);
}

void BufferedFileWriter::Flush() {
  if (filled_ == 0) return;
  const std::size_t n = filled_;
  // filled_ is cleared before the write, so a throwing write leaves no bytes for a later Flush to
  // send again.
  filled_ = 0;
  WriteToFile(buffer_.data(), n);
}

void BufferedFileWriter::WriteLine(std::string_view text) {
  if (fd_ < 0) throw std::runtime_error("File " + path_ + " is already closed.");
  // The count includes the CR LF.
  position_ += text.size() + 2;
  const std::size_t length = text.size() + 2;
  // With 32760 bytes buffered, a 10-byte line needs 12, and 32772 >= 32768 flushes first. A
  // 32766-byte line can never fit, because of the strict <, so it goes direct.
  if (filled_ + length >= kCapacity && filled_ > 0) Flush();
  if (filled_ + length < kCapacity) {
    std::memcpy(buffer_.data() + filled_, text.data(), text.size());
    buffer_[filled_ + text.size()] = '\r';
    buffer_[filled_ + text.size() + 1] = '\n';
    filled_ += length;
  } else {
    // The earlier flush keeps buffered bytes ahead of this direct write.
    WriteToFile(text.data(), text.size());
    WriteToFile("\r\n", 2);
  }
}

void BufferedFileWriter::Write(std::string_view bytes) {
  if (fd_ < 0) throw std::runtime_error("File " + path_ + " is already closed.");
  position_ += bytes.size();
  if (filled_ + bytes.size() >= kCapacity && filled_ > 0) Flush();
  if (filled_ + bytes.size() < kCapacity) {
    std::memcpy(buffer_.data() + filled_, bytes.data(), bytes.size());
    filled_ += bytes.size();
  } else {
    WriteToFile(bytes.data(), bytes.size());
  }
}

void BufferedFileWriter::WriteAt(std::uint64_t offset, std::string_view bytes) {
  if (fd_ < 0) throw std::runtime_error("File " + path_ + " is already closed.");
  Flush();
  const char* data = bytes.data();
  std::size_t length = bytes.size();
  while (length > 0) {
    // pwrite leaves the descriptor's offset alone, so later writes still append at the end. Short
    // writes are continued and EINTR is retried.
    const ssize_t n = ::pwrite(fd_, data, length, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw WriteFailure("Cannot write file", path_);
    }
    data += n;
    offset += static_cast<std::uint64_t>(n);
    length -= static_cast<std::size_t>(n);
  }
}

void BufferedFileWriter::FlushToSystem() {
  if (fd_ >= 0) Flush();
}

void BufferedFileWriter::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  try {
    // When the flush fails, a temporary file is dropped or a device closed, fd_ becomes -1, and
    // the error is rethrown.
    Flush();
  } catch (...) {
    fd_ = -1;
    if (replacement_)
      replacement_.reset();  // drops the temporary file
    else
      ::close(fd);
    throw;
  }
  // fd_ is cleared before Commit, so a second Close returns at once even after Commit fails.
  fd_ = -1;
  if (replacement_) {
    if (!replacement_->Commit()) throw WriteFailure("Cannot write file", path_);
    return;
  }
  if (::close(fd) != 0) throw WriteFailure("Cannot write file", path_);
}

}  // namespace tessaly
