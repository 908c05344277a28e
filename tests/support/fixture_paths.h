// Where the shared fixture tables are, for tests that read them.
#pragma once

#include <filesystem>
#include <optional>

namespace tessaly::testing {

// The folder named by TESSALY_FIXTURES, when it exists.
std::optional<std::filesystem::path> SharedFixturesDir();

}  // namespace tessaly::testing
