#include "base/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tessaly {

namespace {

// The file a write should replace: the target of a symbolic link rather than the link.
std::filesystem::path ResolvedTarget(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_symlink(file, error)) return file;
  std::filesystem::path target = std::filesystem::weakly_canonical(file, error);
  return error ? file : target;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

// Makes the rename itself durable; a failure here leaves a correct file, so it is ignored.
void SyncFolder(const std::filesystem::path& file) {
  const int fd = ::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

FileReplacement::FileReplacement(const std::filesystem::path& target) : target_(ResolvedTarget(target)) {
  tempName_ = (FolderOf(target_) / ("." + target_.filename().string() + ".XXXXXX")).string();
  fd_ = ::mkstemp(tempName_.data());
  if (fd_ < 0) return;
  // mkstemp's owner-only permissions suit a new file that may hold stored passwords.
  struct stat old {};
  if (::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd_, old.st_mode & 07777);
}

FileReplacement::~FileReplacement() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !tempName_.empty()) ::unlink(tempName_.c_str());
}

bool FileReplacement::Commit() {
  if (fd_ < 0) return false;
  const int fd = fd_;
  fd_ = -1;
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return false;
  }
  if (::close(fd) != 0) return false;
  if (::rename(tempName_.c_str(), target_.c_str()) != 0) return false;
  committed_ = true;
  SyncFolder(target_);
  return true;
}

}  // namespace tessaly
