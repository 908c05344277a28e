/*
 * Collects appended bytes in an in-memory buffer and hands them in batches to an unbuffered stdio
 * stream. Size counts flushed and pending bytes. Overwrite flushes before seeking, so a rewrite
 * can reach every byte appended so far.
 */
#include "tests/support/fixture_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tessaly::fixture {

OutputFile::OutputFile(const std::filesystem::path& path) : path_(path) {
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) Fail("cannot create");
  // Our own buffer batches the writes; a second one in stdio would only copy them again.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  buffer_.reserve(kBufferSize);
}

OutputFile::~OutputFile() {
  if (file_ == nullptr) return;
  try {
    Flush();
  } catch (const std::exception&) {
    // A destructor cannot report; Close() is the checked way out.
  }
  std::fclose(file_);
}

void OutputFile::Write(std::span<const std::uint8_t> bytes) {
  // Flushing first keeps the bytes in order: pending bytes must reach the file before a large
  // chunk that is written directly.
  if (buffer_.size() + bytes.size() > kBufferSize) Flush();
  // A chunk at least as large as the buffer skips it. For example, a 1 MiB write after 1000
  // buffered bytes flushes the 1000 bytes, then writes the 1 MiB straight out.
  if (bytes.size() >= kBufferSize) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) Fail("cannot write");
    written_ += bytes.size();
    return;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void OutputFile::WriteZeros(std::size_t count) {
  static constexpr std::uint8_t kZeros[4096] = {};
  while (count > 0) {
    const std::size_t n = std::min(count, sizeof kZeros);
    Write(std::span(kZeros, n));
    count -= n;
  }
}

void OutputFile::Overwrite(std::uint64_t position, std::span<const std::uint8_t> bytes) {
  Flush();
  if (std::fseek(file_, static_cast<long>(position), SEEK_SET) != 0 ||
      std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::fseek(file_, 0, SEEK_END) != 0) {
    Fail("cannot rewrite");
  }
}

void OutputFile::Close() {
  if (file_ == nullptr) return;
  Flush();
  std::FILE* file = file_;
  // Cleared before fclose so the destructor never closes the stream a second time, even when
  // fclose fails and this throws.
  file_ = nullptr;
  if (std::fclose(file) != 0) Fail("cannot close");
}

void OutputFile::Flush() {
  if (buffer_.empty()) return;
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) Fail("cannot write");
  written_ += buffer_.size();
  buffer_.clear();
}

void OutputFile::Fail(const char* what) const {
  throw std::runtime_error(std::string(what) + " " + path_.string() + ": " + std::strerror(errno));
}

}  // namespace tessaly::fixture
