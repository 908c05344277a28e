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

// Column kind of a table field (ColumnKind of its type code and subtype position); bytes
// for a Double field, which is read as its raw bytes.
std::int32_t ColumnKindOf(const FieldDefinition& field);

// The field's type text: the pattern of its kind with "%s" replaced by the size (Decimals of
// a numeric field, Size of any other field, empty when 0) and, for an empty size, every "()"
// removed. Integers wider than 32 bits get a 64-bit type where the kind's type is 32-bit.
std::string SqlColumnType(const FieldDefinition& field, SqlDialect dialect);

}  // namespace tessaly
