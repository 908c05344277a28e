// Where each field's bytes go in a record: data sizes and offsets resolved from a
// TableSpec, computed the way the reading side computes them.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/fixture_table.h"

namespace tessaly::fixture {

struct FieldLayout {
  unsigned dataSize = 0;
  unsigned offset = 0;       // the null flag, or the value itself when there is no flag
  unsigned valueOffset = 0;  // first value byte
  bool hasNullFlag = true;
  bool isAutoInc = false;
};

struct TableLayout {
  std::vector<FieldLayout> fields;
  unsigned recordSize = 0;
  unsigned blobFieldCount = 0;
};

// Value bytes of a field by type code. Tables with the old header store no DataSize, so
// theirs is the one the reader derives: only the kinds it knows get a fixed width.
unsigned DefaultDataSize(int versionCode, int typeCode, unsigned size);

// Type 6 with subtype 29.
bool IsAutoIncField(const FieldSpec& field);

// Old tables give AutoInc fields no null-flag byte.
bool HasNullFlag(int versionCode, const FieldSpec& field);

// Throws std::invalid_argument for a record larger than the header can state.
TableLayout ComputeLayout(const TableSpec& spec);

}  // namespace tessaly::fixture
