// A write-only file with a large buffer, for streaming a table out quickly, plus in-place
// rewrites of bytes already written (header values known only at the end).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <vector>

namespace tessaly::fixture {

class OutputFile {
 public:
  static constexpr std::size_t kBufferSize = 1 << 20;

  // Creates or truncates the file; throws std::runtime_error when it cannot.
  explicit OutputFile(const std::filesystem::path& path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(std::span<const std::uint8_t> bytes);
  void WriteZeros(std::size_t count);
  // Bytes appended so far.
  std::uint64_t Size() const { return written_ + buffer_.size(); }
  // Replaces already written bytes at `position`.
  void Overwrite(std::uint64_t position, std::span<const std::uint8_t> bytes);
  // Flushes and closes; errors throw. The destructor closes quietly.
  void Close();

 private:
  void Flush();
  [[noreturn]] void Fail(const char* what) const;

  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t written_ = 0;
};

}  // namespace tessaly::fixture
