// Byte streams the readers decode from: a buffered read-only file and a memory buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

class Stream {
 public:
  virtual ~Stream() = default;

  // Reads up to `length` bytes; fewer only at the end of the stream.
  virtual std::size_t Read(void* buffer, std::size_t length) = 0;
  virtual void Seek(std::uint64_t position) = 0;
  virtual std::uint64_t Position() const = 0;
  virtual std::uint64_t Size() const = 0;
  // Name shown in error messages.
  virtual const std::string& Name() const = 0;

  // Reads exactly `length` bytes or throws TableFileError naming the file and `what`.
  void ReadExact(void* buffer, std::size_t length, std::string_view what);
};

// Read-only file, opened shared, with its own read buffer so that reading one record at
// a time costs no system call per record.
class FileStream final : public Stream {
 public:
  // Throws TableFileError when the file cannot be opened.
  explicit FileStream(const std::string& path);
  ~FileStream() override;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  std::size_t Read(void* buffer, std::size_t length) override;
  void Seek(std::uint64_t position) override;
  std::uint64_t Position() const override { return position_; }
  std::uint64_t Size() const override { return size_; }
  const std::string& Name() const override { return path_; }

 private:
  void Fill();

  std::string path_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;
  // buffer_ holds the file bytes [bufferStart_, bufferStart_ + bufferLength_).
  std::vector<std::uint8_t> buffer_;
  std::uint64_t bufferStart_ = 0;
  std::size_t bufferLength_ = 0;
};

// A stream over bytes in memory (owned copy).
class MemoryStream final : public Stream {
 public:
  explicit MemoryStream(std::string bytes, std::string name = "(memory)")
      : bytes_(std::move(bytes)), name_(std::move(name)) {}

  std::size_t Read(void* buffer, std::size_t length) override;
  void Seek(std::uint64_t position) override { position_ = position; }
  std::uint64_t Position() const override { return position_; }
  std::uint64_t Size() const override { return bytes_.size(); }
  const std::string& Name() const override { return name_; }

 private:
  std::string bytes_;
  std::string name_;
  std::uint64_t position_ = 0;
};

}  // namespace tessaly
