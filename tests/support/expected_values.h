// Reading the shared fixtures' expected values and comparing decoded cells with them.
#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "reader/cell.h"

namespace tessaly::testing {

// The bytes of a JSON string whose characters are all Latin-1.
std::string Latin1(const nlohmann::json& text);
std::string Base64Decode(const std::string& text);
// "0x" and upper-case hexadecimal digits, first byte first.
std::string HexBytes(const std::array<std::uint8_t, 16>& bytes);
// "normal", "deleted" or "error".
std::string StatusName(RowState status);
// A currency as text with four decimals ("-1.2346").
std::string CurrencyText(std::int64_t tenThousandths);

// Compares a decoded value of a field of `typeCode` with the fixture's expected value.
void ExpectValue(int typeCode, const Variant& actual, const nlohmann::json& expected);

}  // namespace tessaly::testing
