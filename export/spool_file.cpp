/*
 * Buffers written bytes in a 64 KiB string and spills them to an anonymous std::tmpfile, so an
 * export part of any size can be collected and later replayed in order through CopyTo. Writes may
 * go on after CopyTo, which seeks back to the end.
 */
#include "export/spool_file.h"

#include <stdexcept>
#include <vector>

namespace tessaly {

namespace {
constexpr std::size_t kBufferSize = 1 << 16;
}  // namespace

SpoolFile::SpoolFile() : file_(std::tmpfile()) {
  if (file_ == nullptr) throw std::runtime_error("Unable to create temporary file");
  buffer_.reserve(kBufferSize);
}

SpoolFile::~SpoolFile() { std::fclose(file_); }

void SpoolFile::Write(std::string_view bytes) {
  // A write that would overflow the buffer flushes it first, so byte order is kept; a write larger
  // than the buffer then goes straight to the file.
  if (buffer_.size() + bytes.size() > kBufferSize) Flush();
  if (bytes.size() > kBufferSize) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
      throw std::runtime_error("Writing the temporary file failed (disk full?).");
    return;
  }
  buffer_.append(bytes);
}

void SpoolFile::Flush() {
  if (buffer_.empty()) return;
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
    throw std::runtime_error("Writing the temporary file failed (disk full?).");
  buffer_.clear();
}

void SpoolFile::CopyTo(const std::function<void(std::string_view piece)>& sink) {
  Flush();
  if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0)
    throw std::runtime_error("Reading the temporary file failed.");
  std::vector<char> piece(kBufferSize);
  for (;;) {
    const std::size_t got = std::fread(piece.data(), 1, piece.size(), file_);
    if (got > 0) sink(std::string_view(piece.data(), got));
    // A short read ends the loop, and ferror afterwards tells the end of the file from a failure.
    if (got < piece.size()) break;
  }
  if (std::ferror(file_)) throw std::runtime_error("Reading the temporary file failed.");
  std::fseek(file_, 0, SEEK_END);
}

}  // namespace tessaly
