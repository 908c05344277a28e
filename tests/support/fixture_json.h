// Table descriptions in JSON (the format is described in README.md), as read by
// tessaly-mkfixture.
#pragma once

#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "tests/support/fixture_table.h"
#include "tests/support/fixture_values.h"

namespace tessaly::fixture {

struct FixtureDescription {
  TableSpec spec;
  std::vector<FixtureRecord> records;
};

// Throws std::invalid_argument naming the place of the first bad entry.
FixtureDescription ParseDescription(const nlohmann::json& document);
// Also throws std::runtime_error when the file cannot be read or is not JSON.
FixtureDescription ReadDescription(const std::filesystem::path& path);

}  // namespace tessaly::fixture
