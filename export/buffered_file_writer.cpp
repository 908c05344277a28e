#include "export/buffered_file_writer.h"

#include "base/file_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace tessaly {

namespace {
std::runtime_error WriteFailure(const std::string& action, const std::string& path) {
  return std::runtime_error(action + " " + path + ": " + std::strerror(errno));
}
}  // namespace

BufferedFileWriter::BufferedFileWriter(const std::string& path) : path_(path), buffer_(kCapacity) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) throw WriteFailure("Cannot create file", path);
}

BufferedFileWriter::~BufferedFileWriter() {
  if (fd_ < 0) return;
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
  filled_ = 0;
  WriteToFile(buffer_.data(), n);
}

void BufferedFileWriter::WriteLine(std::string_view text) {
  if (fd_ < 0) throw std::runtime_error("File " + path_ + " is already closed.");
  position_ += text.size() + 2;
  const std::size_t length = text.size() + 2;
  if (filled_ + length >= kCapacity && filled_ > 0) Flush();
  if (filled_ + length < kCapacity) {
    std::memcpy(buffer_.data() + filled_, text.data(), text.size());
    buffer_[filled_ + text.size()] = '\r';
    buffer_[filled_ + text.size() + 1] = '\n';
    filled_ += length;
  } else {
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
    Flush();
  } catch (...) {
    fd_ = -1;
    ::close(fd);
    throw;
  }
  fd_ = -1;
  if (::close(fd) != 0) throw WriteFailure("Cannot write file", path_);
}

}  // namespace tessaly
