/*
 * Finds the shared fixture folder from the TESSALY_FIXTURES variable, giving nothing when it is
 * unset, empty or not a directory.
 */
#include "tests/support/fixture_paths.h"

#include <cstdlib>

namespace tessaly::testing {

std::optional<std::filesystem::path> SharedFixturesDir() {
  const char* dir = std::getenv("TESSALY_FIXTURES");
  if (dir == nullptr || *dir == '\0') return std::nullopt;
  std::filesystem::path path(dir);
  std::error_code ec;
  // The error_code form makes an unreadable path yield nullopt instead of throwing.
  if (!std::filesystem::is_directory(path, ec)) return std::nullopt;
  return path;
}

}  // namespace tessaly::testing
