/*
 * Decodes the fixed little-endian layouts of a table file's header and field definitions from raw
 * byte blocks into TableHeader and FieldDefinition, with converters that map the layouts of old
 * tables onto the same structs. It also maps version, type and subtype codes to text or
 * categories. The parsers take bare pointers and do no bounds checks, so each caller must pass a
 * block at least as long as the layout it reads. FieldDefSizeOnDisk gives the stride between
 * definitions for a version, so a caller can step from one to the next.
 */
#include "reader/table_format.h"

#include <algorithm>
#include <cstring>

#include "reader/little_endian.h"

namespace tessaly {

namespace {

// Copies exactly N bytes, so the block must hold N readable bytes at that address.
template <std::size_t N>
std::array<std::uint8_t, N> ReadBytes(const std::uint8_t* bytes) {
  std::array<std::uint8_t, N> out{};
  std::memcpy(out.data(), bytes, N);
  return out;
}

// SubtypePosition maps a subtype code to its index in this list: 21 gives 2, and 100 gives 20.
constexpr std::array<int, 21> kSubtypes = {0,  1,  21, 22, 23, 24, 25, 26, 27, 28, 29,
                                           30, 31, 32, 33, 34, 35, 36, 37, 50, 100};

}  // namespace

// The first byte is the stored length, clamped to capacity, and the text follows it: a length byte
// of 200 with capacity 100 yields 100 characters. The block must therefore hold 1 + capacity
// bytes; no terminator is looked for.
std::string ReadShortString(const std::uint8_t* bytes, std::size_t capacity) {
  const std::size_t length = std::min<std::size_t>(bytes[0], capacity);
  return std::string(reinterpret_cast<const char*>(bytes + 1), length);
}

// The deepest read is byte 197, so b must point to at least 198 bytes. Multi-byte fields go
// through le:: so the result does not depend on host byte order.
TableHeader ParseHeader(const std::uint8_t* b) {
  TableHeader h;
  h.unknown0 = ReadBytes<4>(b + 0);
  h.unknown4 = ReadBytes<4>(b + 4);
  h.version = b[8];
  h.signature = ReadBytes<16>(b + 9);
  h.nextFreeRecord = le::I32(b + 25);
  h.nextEndRecord = le::I32(b + 29);
  h.lastRecordId = le::I32(b + 33);
  h.lastAutoInc = le::I32(b + 37);
  h.recordCount = le::I32(b + 41);
  h.recordSize = le::U16(b + 45);
  h.fieldCount = le::U16(b + 47);
  h.blobFieldCount = le::U16(b + 49);
  h.blobBlockSize = le::I32(b + 51);
  h.lastBlobSignature = le::I32(b + 55);
  h.indexPageSize = le::I32(b + 59);
  h.lastUpdated = le::F64(b + 63);
  h.description = ReadShortString(b + 71, 100);
  h.encrypted = b[172];
  h.digest = ReadBytes<16>(b + 173);
  h.localeId = le::I32(b + 189);
  h.userMajor = le::U16(b + 193);
  h.userMinor = le::U16(b + 195);
  h.unknown197 = b[197];
  return h;
}

// Fills the same struct from the old layout; fields it does not set keep whatever TableHeader
// defaults them to, and indexPageSize is fixed at 4096. From version 4 on, the block must hold 116
// bytes, else 112.
TableHeader ConvertOldHeader(const std::uint8_t* b) {
  TableHeader h;
  h.unknown0 = ReadBytes<4>(b + 0);
  h.blobBlockSize = le::I32(b + 4);
  h.version = b[8];
  h.nextFreeRecord = le::I32(b + 9);
  h.nextEndRecord = le::I32(b + 13);
  // Derived rather than read, in unsigned arithmetic: nextEndRecord 10 gives 9, and 0 wraps to -1.
  h.recordCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(h.nextEndRecord) - 1u);
  h.lastRecordId = le::I32(b + 17);
  h.recordSize = le::U16(b + 21);
  h.fieldCount = le::U16(b + 23);
  h.blobFieldCount = le::U16(b + 25);
  h.lastUpdated = le::F64(b + 27);
  h.description = ReadShortString(b + 35, 50);
  h.encrypted = b[86];
  // Two 16-bit halves, low at 103 and high at 105: halves 1 and 2 give 0x20001.
  h.localeId = static_cast<std::int32_t>(le::U16(b + 103) | (static_cast<std::uint32_t>(le::U16(b + 105)) << 16));
  h.userMajor = le::U16(b + 107);
  h.userMinor = le::U16(b + 109);
  h.unknown197 = b[111];
  h.indexPageSize = 4096;
  // Below version 4 the value is derived: blobFieldCount 2 and nextEndRecord 10 give 2 - 10 - 1 =
  // -9.
  if (h.version >= 4) {
    h.lastBlobSignature = le::I32(b + 112);
  } else {
    // Kept as the old tables compute it, in wrapping 32-bit arithmetic.
    h.lastBlobSignature = static_cast<std::int32_t>(static_cast<std::uint32_t>(h.blobFieldCount) -
                                                    static_cast<std::uint32_t>(h.nextEndRecord) - 1u);
  }
  return h;
}

// The deepest read is byte 479, so b must point to at least 480 bytes.
FieldDefinition ParseFieldDef(const std::uint8_t* b) {
  FieldDefinition d;
  d.fieldNo = le::U16(b + 0);
  d.name = ReadShortString(b + 2, 60);
  d.description = ReadShortString(b + 63, 100);
  d.fieldType = b[164];
  d.subType = b[165];
  d.size = le::U16(b + 166);
  d.scale = b[168];
  d.dataSize = le::U16(b + 169);
  d.decimals = b[171];
  d.offset = le::U16(b + 172);
  d.required = b[174];
  d.unknown175 = b[175];
  d.minValue = ReadShortString(b + 176, 100);
  d.maxValue = ReadShortString(b + 277, 100);
  d.defaultValue = ReadShortString(b + 378, 100);
  d.compression = b[479];
  return d;
}

// Versions up to 2 use the short layout and all later ones the full size; ConvertOldFieldDef
// switches layouts on the same test.
std::size_t FieldDefSizeOnDisk(int versionCode) { return versionCode <= 2 ? kOldShortFieldDefSize : kFieldDefSize; }

// Old definitions carry no data size, so it is derived from the type: a String of size 20 takes 21
// bytes, and any type not listed keeps its size.
std::uint16_t OldDataSize(std::uint8_t fieldType, std::uint16_t size) {
  switch (fieldType) {
    case field_type::String: return static_cast<std::uint16_t>(size + 1);
    case field_type::Date: return 4;
    case field_type::Blob: return 8;
    case field_type::Boolean: return 2;
    case field_type::ShortInteger: return 2;
    case field_type::Integer: return 4;
    case field_type::Float: return 8;
    case field_type::BCD: return 34;
    case field_type::Time: return 4;
    case field_type::TimeStamp: return 8;
    case field_type::UnsignedShortInteger: return 2;
    case field_type::LargeInteger: return 8;
    default: return size;
  }
}

// The old layout stores size as one byte, so sizes stop at 255. The short layout puts offset and
// required two bytes earlier and holds a 70-byte default; the long layout reads up to byte 296,
// the short one up to byte 264.
FieldDefinition ConvertOldFieldDef(const std::uint8_t* b, int versionCode) {
  const bool shortLayout = versionCode <= 2;
  FieldDefinition d;
  d.fieldNo = le::U16(b + 0);
  d.name = ReadShortString(b + 2, 30);
  d.description = ReadShortString(b + 33, 50);
  d.fieldType = b[84];
  d.subType = b[85];
  d.size = b[86];
  d.scale = b[87];
  d.decimals = b[87];
  if (shortLayout) {
    d.offset = le::U16(b + 88);
    d.required = b[90];
    d.minValue = ReadShortString(b + 92, 50);
    d.maxValue = ReadShortString(b + 143, 50);
    d.defaultValue = ReadShortString(b + 194, 70);
  } else {
    d.offset = le::U16(b + 90);
    d.required = b[92];
    if (versionCode >= 4) d.unknown175 = b[93];
    d.minValue = ReadShortString(b + 94, 50);
    d.maxValue = ReadShortString(b + 145, 50);
    d.defaultValue = ReadShortString(b + 196, 100);
  }
  // dataSize is derived only here, after fieldType and size are known.
  d.compression = 0;
  d.dataSize = OldDataSize(d.fieldType, d.size);
  // The test uses the subtype's position, not its code: an unknown code (position 0) is kept as
  // is, while code 21 at position 2 is reset unless 2 is kSubtypeMemo or kSubtypeGraphic.
  if (d.fieldType == field_type::Blob) {
    const int position = SubtypePosition(d.subType);
    // Old tables know only plain, memo and graphic blobs.
    if (position != 0 && position != kSubtypeMemo && position != kSubtypeGraphic) d.subType = 0;
  }
  return d;
}

// Codes 0 to 6 have fixed text; any other code is printed as its number, so 9 gives "9".
std::string VersionText(int versionCode) {
  switch (versionCode) {
    case 0: return "1.00";
    case 1: return "1.02";
    case 2: return "1.04";
    case 3: return "1.08";
    case 4: return "2.00";
    case 5: return "3.00";
    case 6: return "4.00";
    default: return std::to_string(versionCode);
  }
}

// Codes 6 and 7 also depend on the subtype position, so callers pass SubtypePosition(subType), not
// the raw code.
std::string FieldTypeName(int typeCode, int subtypePosition) {
  switch (typeCode) {
    case 1: return "String";
    case 2: return "Date";
    case 3: return "BLOB";
    case 4: return "Boolean";
    case 5: return "Short Integer";
    case 6: return subtypePosition == kSubtypeAutoInc ? "AutoInc" : "Integer";
    case 7: return subtypePosition == kSubtypeMoney ? "Currency" : "Float";
    case 8: return "BCD";
    case 9: return "Bytes";
    case 10: return "Time";
    case 11: return "Time Stamp";
    case 12: return "Unsigned Short Integer";
    case 13: return "Unsigned Integer";
    case 14: return "Double";
    case 15: return "Var Bytes";
    case 16: return "Lock Info";
    case 17: return "Cursor";
    case 18: return "Large Integer";
    case 19: return "Unsigned Large Integer";
    case 20: return "ADT";
    case 21: return "Array";
    case 22: return "Reference";
    case 23: return "Table";
    default: return "Unknow";
  }
}

// Returns 0 both for code 0 and for codes not in the list, so the two cannot be told apart.
int SubtypePosition(int subtype) {
  const auto it = std::find(kSubtypes.begin(), kSubtypes.end(), subtype);
  return it == kSubtypes.end() ? 0 : static_cast<int>(it - kSubtypes.begin());
}

// The range tests rely on the numeric order of the field_type constants; adding a constant inside
// a range changes the answer.
bool IsNumericFieldType(int typeCode) {
  return (typeCode >= field_type::ShortInteger && typeCode <= field_type::BCD) ||
         (typeCode >= field_type::UnsignedShortInteger && typeCode <= field_type::Double) ||
         typeCode == field_type::LargeInteger || typeCode == field_type::UnsignedLargeInteger;
}

bool IsDateFieldType(int typeCode) {
  return typeCode == field_type::Date || typeCode == field_type::Time || typeCode == field_type::TimeStamp;
}

}  // namespace tessaly
