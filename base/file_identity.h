// Which file on disk a path names: its device and inode, after following symbolic links,
// so a link, a hard link or a path through a linked folder names the same file as the
// original.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>

namespace tessaly {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// Nothing when the path names no existing file (or a link that leads nowhere).
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

}  // namespace tessaly
