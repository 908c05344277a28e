// Replacing a file completely or not at all: the new content goes into a temporary file
// beside the target and is renamed over it only once complete, so a failure, a full disk
// or a crash before Commit leaves the old file as it was and no partial file behind.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace tessaly {

// Writes all bytes, retrying interrupted and short writes. False with errno set on failure.
bool WriteAll(int fd, std::string_view bytes);

// Whether the name is an existing file that cannot be replaced by renaming (a device, a
// FIFO, a socket): such a target is written in place, and what it gets is not kept anyway.
bool IsSpecialFile(const std::filesystem::path& path);

// Removes the temporary files of every replacement not yet committed, from a signal
// handler too (it only unlinks): a killed export leaves no temporary file behind.
void RemoveTemporaryFilesNow() noexcept;

// Makes SIGINT, SIGTERM and SIGHUP remove the temporary files before the process ends as
// the signal ends it.
void RemoveTemporaryFilesOnSignals();

class FileReplacement {
 public:
  // Creates the temporary file. A symbolic link is followed and the file it names is
  // replaced; an existing file's permissions carry over, a new file gets newFileMode less
  // the process's umask (by default readable by its owner only). IsOpen() tells whether
  // it worked (errno says why not).
  explicit FileReplacement(const std::filesystem::path& target, mode_t newFileMode = 0600);
  // Removes the temporary file unless it was committed.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  const std::filesystem::path& Target() const { return target_; }
  // The temporary file, for writers that must open it by name themselves.
  const std::string& TemporaryPath() const { return tempName_; }
  bool Write(std::string_view bytes) { return WriteAll(fd_, bytes); }
  // Flushes the content to the disk, closes it and renames it over the target. False with
  // errno set when any step failed; the target is then untouched.
  bool Commit();

 private:
  std::filesystem::path target_;
  std::string tempName_;
  int slot_ = -1;  // where a signal handler finds tempName_
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace tessaly
