// Replacing a file completely or not at all: the new content goes into a temporary file
// beside the target and is renamed over it only once complete, so a failure, a full disk
// or a crash before Commit leaves the old file as it was and no partial file behind.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tessaly {

// Writes all bytes, retrying interrupted and short writes. False with errno set on failure.
bool WriteAll(int fd, std::string_view bytes);

class FileReplacement {
 public:
  // Creates the temporary file. A symbolic link is followed and the file it names is
  // replaced; an existing file's permissions carry over, a new file is readable by its
  // owner only. IsOpen() tells whether it worked (errno says why not).
  explicit FileReplacement(const std::filesystem::path& target);
  // Removes the temporary file unless it was committed.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  const std::filesystem::path& Target() const { return target_; }
  bool Write(std::string_view bytes) { return WriteAll(fd_, bytes); }
  // Flushes the content to the disk, closes it and renames it over the target. False with
  // errno set when any step failed; the target is then untouched.
  bool Commit();

 private:
  std::filesystem::path target_;
  std::string tempName_;
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace tessaly
