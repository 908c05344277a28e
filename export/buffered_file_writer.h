// A line writer with a 32 KB buffer, used by the text exporters and the SQL dump.
// A file is written to a temporary file beside it and renamed into place by Close(), so a
// failed, cancelled or killed export leaves the old file or nothing, and two exports to
// one name never mix. Devices and FIFOs (/dev/stdout, /dev/null) are written directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

class FileReplacement;

class BufferedFileWriter {
 public:
  static constexpr std::size_t kCapacity = 32768;

  // Starts the file (its temporary file, or the device); throws std::runtime_error naming
  // it when that fails.
  explicit BufferedFileWriter(const std::string& path);
  // Without Close(), a file is dropped (its temporary file removed, the old file kept);
  // a device gets what is buffered.
  ~BufferedFileWriter();
  BufferedFileWriter(const BufferedFileWriter&) = delete;
  BufferedFileWriter& operator=(const BufferedFileWriter&) = delete;

  // Writes text and CR LF. A line that does not fit the buffer goes to the file directly.
  void WriteLine(std::string_view text);
  // Writes bytes as they are, without a line end (byte-order marks, UTF-16 text).
  void Write(std::string_view bytes);
  // Hands what is buffered to the operating system, so that a crash of this process loses
  // nothing written before. (Forcing it onto the disk as well made long exports three
  // times slower; the system writes it out on its own.)
  void FlushToSystem();
  // Writes what is buffered, closes the file and puts it in place; throws when any write
  // failed, leaving the old file as it was.
  void Close();

  // Overwrites bytes already written (a count in a header, say); the file's end and the
  // position of later writes stay where they are.
  void WriteAt(std::uint64_t offset, std::string_view bytes);
  // Bytes written so far, buffered ones included.
  std::uint64_t Position() const { return position_; }

  std::size_t Buffered() const { return filled_; }
  const std::string& Path() const { return path_; }

 private:
  void Flush();
  void WriteToFile(const char* data, std::size_t length);

  std::string path_;
  std::unique_ptr<FileReplacement> replacement_;  // none for a device
  int fd_ = -1;
  std::vector<char> buffer_;
  std::size_t filled_ = 0;
  std::uint64_t position_ = 0;
};

}  // namespace tessaly
