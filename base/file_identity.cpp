/*
 * Reads a path's device and inode with stat, which follows links, and yields nothing when stat
 * fails.
 */
#include "base/file_identity.h"

#include <sys/stat.h>

namespace tessaly {

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

}  // namespace tessaly
