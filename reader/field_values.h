// Decoding of the value bytes of one field into a cell value.
#pragma once

#include <cstddef>
#include <cstdint>

#include "reader/cell.h"

namespace tessaly {

// A decoded value with the cell type and alignment it is handed out with.
struct DecodedCell {
  CellKind kind = CellKind::Empty;
  CellAlignment alignment = CellAlignment::Left;
};

// Decodes the `dataSize` value bytes of a field of `typeCode` into `value`. BLOB fields
// are not handled here (their bytes are a reference into the blob file).
DecodedCell DecodeFieldValue(std::uint8_t typeCode, const std::uint8_t* bytes, std::size_t dataSize, Variant& value);

// The 34-byte packed decimal as a count of ten-thousandths. Returns false when the value
// does not fit a 64-bit currency.
bool PackedDecimalToCurrency(const std::uint8_t* bcd, std::int64_t& tenThousandths);

// A time stamp (milliseconds since 0001-01-01 minus one day) as a date-time. Returns false
// for values that are not numbers or lie outside the 32-bit day range.
bool TimeStampToDateTime(double milliseconds, double& dateTime);

// Day number (day 1 = 0001-01-01) as a date-time.
inline double DayNumberToDateTime(std::int64_t day) { return static_cast<double>(day) - 693594.0; }

}  // namespace tessaly
