/*
 * Resolves header and definition sizes per version code and where each field's bytes fall in a
 * record. ComputeLayout walks the fields in order, placing each at its given offset or right after
 * the previous value, with a one-byte null flag first when HasNullFlag allows one; the record size
 * defaults to the furthest end reached.
 */
#include "tests/support/fixture_layout.h"

#include <algorithm>
#include <stdexcept>

namespace tessaly::fixture {

std::size_t HeaderSize(int versionCode) { return HasCurrentHeader(versionCode) ? kCurrentHeaderSize : kOldHeaderSize; }

std::size_t DefinitionSize(int versionCode) {
  // Version codes 0 to 2 use the short definition; 3 and up the 768-byte one.
  return versionCode <= 2 ? kOldShortDefinitionSize : kCurrentDefinitionSize;
}

unsigned DefaultDataSize(int versionCode, int typeCode, unsigned size) {
  switch (typeCode) {
    case type::kString: return size + 1;
    case type::kDate: return 4;
    case type::kBlob: return 8;
    case type::kBoolean: return 2;
    case type::kShort: return 2;
    case type::kInteger: return 4;
    case type::kFloat: return 8;
    case type::kBcd: return 34;
    case type::kTime: return 4;
    case type::kTimeStamp: return 8;
    case type::kUShort: return 2;
    case type::kLargeInt: return 8;
    default: break;
  }
  // UInt and ULargeInt get a fixed width only with the current header; older tables fall back to
  // the declared size.
  if (HasCurrentHeader(versionCode)) {
    if (typeCode == type::kUInt) return 4;
    if (typeCode == type::kULargeInt) return 8;
  }
  return size;
}

bool IsAutoIncField(const FieldSpec& field) {
  return field.typeCode == type::kInteger && field.subType == subtype::kAutoInc;
}

bool HasNullFlag(int versionCode, const FieldSpec& field) {
  // With version code 5 an AutoInc field has no flag byte; with 6 it has one like any other field.
  return HasCurrentHeader(versionCode) || !IsAutoIncField(field);
}

TableLayout ComputeLayout(const TableSpec& spec) {
  TableLayout layout;
  layout.fields.reserve(spec.fields.size());
  unsigned next = spec.firstFieldOffset;
  // At least 1 so the state byte fits even when there are no fields and the first field offset is
  // 0.
  unsigned end = std::max(1u, spec.firstFieldOffset);
  for (const FieldSpec& field : spec.fields) {
    FieldLayout f;
    // An explicit DataSize or offset wins over the derived one.
    f.dataSize = field.dataSize.value_or(DefaultDataSize(spec.versionCode, field.typeCode, field.size));
    f.offset = field.offset.value_or(next);
    f.hasNullFlag = HasNullFlag(spec.versionCode, field);
    f.isAutoInc = IsAutoIncField(field);
    // A String of size 10 at offset 1 has its value at 2 and 11 data bytes, so the next field
    // starts at 13.
    f.valueOffset = f.offset + (f.hasNullFlag ? 1u : 0u);
    next = f.valueOffset + f.dataSize;
    // The maximum is kept because explicit offsets may place a later field before an earlier one.
    end = std::max(end, next);
    if (field.typeCode == type::kBlob) ++layout.blobFieldCount;
    layout.fields.push_back(f);
  }
  layout.recordSize = spec.recordSize.value_or(end);
  // An explicit record size is checked too; the header has room for at most 0xFFFF.
  if (layout.recordSize == 0 || layout.recordSize > 0xFFFF) {
    throw std::invalid_argument("record size must be 1 to 65535 bytes");
  }
  return layout;
}

}  // namespace tessaly::fixture
