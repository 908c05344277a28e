/*
 * Implements exact reads over any Stream, plus two streams: a file read through a 256 KiB window
 * that pread refills at the current position, and an in-memory byte copy. Seek only moves a
 * position; the file window is reloaded lazily on the next Read that falls outside it. Failures
 * become TableFileError carrying the system's error text.
 */
#include "reader/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "reader/reader_errors.h"

namespace tessaly {

namespace {
constexpr std::size_t kReadBufferSize = 256 * 1024;

// Reads errno when called, so it must directly follow the failing call.
std::string SystemError(const std::string& action, const std::string& path) {
  return action + " " + path + ": " + std::strerror(errno) + ".";
}
}  // namespace

void Stream::ReadExact(void* buffer, std::size_t length, std::string_view what) {
  if (Read(buffer, length) != length)
    throw TableFileError("File " + Name() + " is too short: it ends inside " + std::string(what) + ".");
}

FileStream::FileStream(const std::string& path) : path_(path) {
  // Opened without blocking, so a FIFO or a device is refused instead of waiting for a
  // writer; a regular file reads the same either way.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd_ < 0) throw TableFileError(SystemError("Cannot open file", path));
  struct stat info {};
  // The descriptor is closed here because a throwing constructor never runs the destructor.
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    throw TableFileError("Cannot read file " + path + ": it is not a regular file.");
  }
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  // The size is taken once at open; Read stops there even if the file later grows.
  size_ = static_cast<std::uint64_t>(info.st_size);
  buffer_.resize(kReadBufferSize);
}

FileStream::~FileStream() {
  if (fd_ >= 0) ::close(fd_);
}

// pread may return fewer bytes than asked, so this loops; EINTR retries, and 0 ends the file
// early, leaving a short window.
void FileStream::Fill() {
  bufferStart_ = position_;
  bufferLength_ = 0;
  while (bufferLength_ < buffer_.size()) {
    const ssize_t got = ::pread(fd_, buffer_.data() + bufferLength_, buffer_.size() - bufferLength_,
                                static_cast<off_t>(bufferStart_ + bufferLength_));
    if (got < 0) {
      if (errno == EINTR) continue;
      throw TableFileError(SystemError("Cannot read file", path_));
    }
    if (got == 0) break;
    bufferLength_ += static_cast<std::size_t>(got);
  }
}

std::size_t FileStream::Read(void* buffer, std::size_t length) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < length && position_ < size_) {
    // With a window at [0, 262144), position 262140 and a read of 10, four bytes come from the
    // window, then Fill reloads at 262144 for the other six.
    if (position_ < bufferStart_ || position_ >= bufferStart_ + bufferLength_) {
      Fill();
      // An empty refill means the file ended before size_, so Read returns the short count.
      if (bufferLength_ == 0) break;
    }
    const std::size_t at = static_cast<std::size_t>(position_ - bufferStart_);
    const std::size_t n = std::min(length - done, bufferLength_ - at);
    std::memcpy(out + done, buffer_.data() + at, n);
    done += n;
    position_ += n;
  }
  return done;
}

void FileStream::Seek(std::uint64_t position) { position_ = position; }

std::size_t MemoryStream::Read(void* buffer, std::size_t length) {
  // A read of nothing may come with a null buffer (the empty definitions block of a table
  // without fields), and memcpy must never see one.
  if (length == 0 || position_ >= bytes_.size()) return 0;
  const std::size_t n = std::min<std::uint64_t>(length, bytes_.size() - position_);
  std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += n;
  return n;
}

}  // namespace tessaly
