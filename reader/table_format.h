// On-disk layout of DBISAM data files: the table header and the field definitions of both
// generations, converted to one in-memory form, plus version texts and field type names.
//
// Version code 6 and above ("4.00"): a 512-byte header followed by FieldCount definitions of
// 768 bytes. Codes 0 to 5 ("1.00" to "3.00"): a 127-byte header followed by definitions of
// 265 bytes (codes 0 to 2) or 768 bytes in an older layout (codes 3 to 5).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tessaly {

inline constexpr std::size_t kHeaderSize = 512;
inline constexpr std::size_t kOldHeaderSize = 127;
inline constexpr std::size_t kFieldDefSize = 768;
inline constexpr std::size_t kOldShortFieldDefSize = 265;
inline constexpr std::size_t kMaxFieldCount = 1025;
inline constexpr std::size_t kRecordBufferSize = 32768;
inline constexpr double kLastUpdatedOffset = 693594.0;  // days from 0001-01-01 to 1899-12-30

// Field type codes as the data file stores them; plain numbers, compared with the stored byte.
namespace field_type {
enum : std::uint8_t {
  String = 1,
  Date = 2,
  Blob = 3,
  Boolean = 4,
  ShortInteger = 5,
  Integer = 6,
  Float = 7,
  BCD = 8,
  Bytes = 9,
  Time = 10,
  TimeStamp = 11,
  UnsignedShortInteger = 12,
  UnsignedInteger = 13,
  Double = 14,
  VarBytes = 15,
  LargeInteger = 18,
  UnsignedLargeInteger = 19,
};
}  // namespace field_type

// Positions in the subtype list that change how a field is read or named.
inline constexpr int kSubtypeMoney = 2;
inline constexpr int kSubtypeMemo = 3;
inline constexpr int kSubtypeGraphic = 7;
inline constexpr int kSubtypeAutoInc = 10;

struct TableHeader {
  std::array<std::uint8_t, 4> unknown0{};
  std::array<std::uint8_t, 4> unknown4{};
  std::uint8_t version = 0;
  std::array<std::uint8_t, 16> signature{};
  std::int32_t nextFreeRecord = 0;
  std::int32_t nextEndRecord = 0;
  std::int32_t lastRecordId = 0;
  std::int32_t lastAutoInc = 0;
  std::int32_t recordCount = 0;
  std::uint16_t recordSize = 0;
  std::uint16_t fieldCount = 0;
  std::uint16_t blobFieldCount = 0;
  std::int32_t blobBlockSize = 0;
  std::int32_t lastBlobSignature = 0;
  std::int32_t indexPageSize = 0;
  double lastUpdated = 0;  // as stored; the reader adds kLastUpdatedOffset
  std::string description;
  std::uint8_t encrypted = 0;
  std::array<std::uint8_t, 16> digest{};
  std::int32_t localeId = 0;
  std::uint16_t userMajor = 0;
  std::uint16_t userMinor = 0;
  std::uint8_t unknown197 = 0;
};

struct FieldDefinition {
  std::uint16_t fieldNo = 0;
  std::string name;
  std::string description;
  std::uint8_t fieldType = 0;
  std::uint8_t subType = 0;
  std::uint16_t size = 0;
  std::uint8_t scale = 0;
  std::uint16_t dataSize = 0;  // bytes of the value after the null flag
  std::uint8_t decimals = 0;
  std::uint16_t offset = 0;  // position of the null-flag byte in the record
  std::uint8_t required = 0;
  std::uint8_t unknown175 = 0;
  std::string minValue;
  std::string maxValue;
  std::string defaultValue;
  std::uint8_t compression = 0;  // 0 = blobs stored plain, 1..9 = zlib level
};

// The 512-byte header of version code 6 and above.
TableHeader ParseHeader(const std::uint8_t* bytes);

// The 127-byte header of version codes 0 to 5, converted. The stored password (old offset
// 87, 16 bytes) is not part of the header; see OldStoredPasswordBytes.
TableHeader ConvertOldHeader(const std::uint8_t* bytes);
inline constexpr std::size_t kOldPasswordOffset = 87;
inline constexpr std::size_t kOldPasswordFieldSize = 16;

// Text of a String[n] field (length byte, then n bytes); the length is capped at n.
std::string ReadShortString(const std::uint8_t* bytes, std::size_t capacity);

// A 768-byte definition of version code 6 and above.
FieldDefinition ParseFieldDef(const std::uint8_t* bytes);

// Size on disk of one field definition for a version code.
std::size_t FieldDefSizeOnDisk(int versionCode);

// An old definition (265 bytes for codes 0 to 2, 768 old-layout bytes for 3 to 5),
// converted, with DataSize computed and old BLOB subtypes reduced to plain, memo or graphic.
FieldDefinition ConvertOldFieldDef(const std::uint8_t* bytes, int versionCode);

// DataSize of an old definition, which does not store it.
std::uint16_t OldDataSize(std::uint8_t fieldType, std::uint16_t size);

std::string VersionText(int versionCode);
std::string FieldTypeName(int typeCode, int subtypePosition);

// Type classes the grids and the exports share: numbers (right-aligned, written bare) are
// type codes 5-8, 12-14, 18 and 19; dates and times 2, 10 and 11.
bool IsNumericFieldType(int typeCode);
bool IsDateFieldType(int typeCode);
int SubtypePosition(int subtype);

// An auto-increment field: never Null, and in old tables without a null-flag byte.
inline bool IsAutoIncField(const FieldDefinition& def) {
  return def.fieldType == field_type::Integer && SubtypePosition(def.subType) == kSubtypeAutoInc;
}

}  // namespace tessaly
