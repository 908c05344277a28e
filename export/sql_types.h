// Column types of the CREATE TABLE statement: the type text of each SQL column kind in each
// dialect, and the full type of one table field.
#pragma once

#include <cstdint>
#include <string>

#include "model/settings.h"
#include "reader/table_format.h"

namespace tessaly {

// Type text of a column kind (1 string ... 17 bytes) in a dialect, with "%s" where the size
// goes; kinds outside 1..17 are strings.
const char* SqlTypePattern(std::int32_t kind, SqlDialect dialect);

// Type codes whose values the reader gives as their raw bytes: Bytes, Var Bytes, Double
// and every code it does not decode (16, 17, 20 and above).
bool IsRawBytesFieldType(std::int32_t typeCode);

// Column kind of a table field (ColumnKind of its type code and subtype position); bytes
// for every field read as raw bytes, so no byte is lost to a text column.
std::int32_t ColumnKindOf(const FieldDefinition& field);

// The field's type text: the pattern of its kind with "%s" replaced by the size (Decimals of
// a numeric field, Size of any other field, empty when 0) and, for an empty size, every "()"
// removed. Integers wider than 32 bits get a 64-bit type where the kind's type is 32-bit.
std::string SqlColumnType(const FieldDefinition& field, SqlDialect dialect);

}  // namespace tessaly
