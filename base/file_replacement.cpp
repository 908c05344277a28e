#include "base/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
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

// The process's umask, read once (reading it means setting it, which is not thread-safe).
mode_t ProcessUmask() {
  static const mode_t mask = [] {
    const mode_t old = ::umask(0);
    ::umask(old);
    return old;
  }();
  return mask;
}

// The temporary files alive, where a signal handler may read them: a slot is claimed, its
// name copied, and only then marked ready.
constexpr int kSlots = 64;
enum SlotState : int { kFree, kClaimed, kReady };
std::atomic<int> slotStates[kSlots];
char slotPaths[kSlots][PATH_MAX];

int RegisterTemporaryFile(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!slotStates[i].compare_exchange_strong(expected, kClaimed)) continue;
    std::memcpy(slotPaths[i], path.c_str(), path.size() + 1);
    slotStates[i].store(kReady);
    return i;
  }
  return -1;  // more at once than a signal can clean up: the rest only go on a normal exit
}

void ForgetTemporaryFile(int slot) {
  if (slot < 0) return;
  slotStates[slot].store(kClaimed);
  slotStates[slot].store(kFree);
}

extern "C" void RemoveTemporaryFilesAndEnd(int signal) {
  RemoveTemporaryFilesNow();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void RemoveTemporaryFilesNow() noexcept {
  for (int i = 0; i < kSlots; ++i)
    if (slotStates[i].load() == kReady) ::unlink(slotPaths[i]);
}

void RemoveTemporaryFilesOnSignals() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, RemoveTemporaryFilesAndEnd);
}

bool IsSpecialFile(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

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

FileReplacement::FileReplacement(const std::filesystem::path& target, mode_t newFileMode)
    : target_(ResolvedTarget(target)) {
  tempName_ = (FolderOf(target_) / ("." + target_.filename().string() + ".XXXXXX")).string();
  fd_ = ::mkstemp(tempName_.data());
  if (fd_ < 0) {
    tempName_.clear();
    return;
  }
  slot_ = RegisterTemporaryFile(tempName_);
  // mkstemp's owner-only permissions suit a new file that may hold stored passwords.
  struct stat old {};
  if (::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode))
    ::fchmod(fd_, old.st_mode & 07777);
  else if (newFileMode != 0600)
    ::fchmod(fd_, newFileMode & ~ProcessUmask());
}

FileReplacement::~FileReplacement() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !tempName_.empty()) ::unlink(tempName_.c_str());
  ForgetTemporaryFile(slot_);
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
  ForgetTemporaryFile(slot_);
  slot_ = -1;
  SyncFolder(target_);
  return true;
}

}  // namespace tessaly
