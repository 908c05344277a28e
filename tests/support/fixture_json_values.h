// Record values of a JSON description, read according to their field's type.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "tests/support/fixture_table.h"
#include "tests/support/fixture_values.h"

namespace tessaly::fixture {

// `where` names the value in error messages (such as "records[3].values[1]").
FixtureValue ParseFieldValue(const nlohmann::json& value, const FieldSpec& field, const std::string& where);

}  // namespace tessaly::fixture
