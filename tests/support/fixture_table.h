// Descriptions of DBISAM tables for the fixture writer: the table's header values and its
// field definitions. Anything left unset gets the value a freshly written table would have.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessaly::fixture {

// Field type codes as stored in a field definition.
namespace type {
inline constexpr int kString = 1;
inline constexpr int kDate = 2;
inline constexpr int kBlob = 3;
inline constexpr int kBoolean = 4;
inline constexpr int kShort = 5;
inline constexpr int kInteger = 6;  // AutoInc with subtype::kAutoInc
inline constexpr int kFloat = 7;    // Currency with subtype::kMoney
inline constexpr int kBcd = 8;
inline constexpr int kBytes = 9;
inline constexpr int kTime = 10;
inline constexpr int kTimeStamp = 11;
inline constexpr int kUShort = 12;
inline constexpr int kUInt = 13;
inline constexpr int kDouble = 14;
inline constexpr int kLargeInt = 18;
inline constexpr int kULargeInt = 19;
}  // namespace type

// Subtype values with a meaning for the viewer.
namespace subtype {
inline constexpr int kNone = 0;
inline constexpr int kMoney = 21;
inline constexpr int kMemo = 22;
inline constexpr int kBinary = 23;
inline constexpr int kFormattedMemo = 24;
inline constexpr int kGraphic = 26;
inline constexpr int kAutoInc = 29;
}  // namespace subtype

using Digest16 = std::array<std::uint8_t, 16>;

// Bytes laid over an encoded header or field definition just before it is written
// (before enciphering), for tables that need a value no field of the description offers.
struct BytePatch {
  std::size_t offset = 0;
  std::string bytes;
};

struct FieldSpec {
  std::string name;
  std::string description;
  int typeCode = type::kString;
  int subType = subtype::kNone;
  unsigned size = 0;  // characters of a String, bytes of a Bytes field, digits of a BCD
  int scale = 0;
  int decimals = 0;
  bool required = false;
  std::string minValue;
  std::string maxValue;
  std::string defaultValue;
  int compression = 0;               // zlib level of blob values; 0 stores them plain
  std::optional<unsigned> dataSize;  // default: from the type code (fixture_layout.h)
  std::optional<unsigned> offset;    // position of the null flag; default: after the previous field
  std::optional<unsigned> fieldNo;   // default: 1-based position in the table
  std::vector<BytePatch> definitionPatches;
};

inline FieldSpec MakeField(std::string name, int typeCode, int subType = subtype::kNone, unsigned size = 0) {
  FieldSpec field;
  field.name = std::move(name);
  field.typeCode = typeCode;
  field.subType = subType;
  field.size = size;
  return field;
}

struct TableSpec {
  int versionCode = 6;

  // Header values; unset ones follow from the records written (see TableWriter::Finish).
  std::optional<std::int32_t> nextFreeRecord;  // default 0
  std::optional<std::int32_t> nextEndRecord;   // default record count + 1
  std::optional<std::int32_t> lastRecordId;    // default number of records written
  std::optional<std::int32_t> lastAutoInc;     // default highest AutoInc value written
  std::optional<std::int32_t> recordCount;     // default number of records written
  std::int32_t blobBlockSize = 512;
  std::int32_t lastBlobSignature = 0;
  std::int32_t indexPageSize = 4096;
  double lastUpdated = 0.0;  // as stored: the date-time (days since 1899-12-30) - 693594
  std::string description;
  std::uint32_t localeId = 0;
  std::uint16_t userMajor = 0;
  std::uint16_t userMinor = 0;
  std::optional<Digest16> signature;  // default MD5("DBISAM_SIG"), 512-byte header only

  // Set: the table is encrypted with this password.
  std::optional<std::string> password;

  std::vector<FieldSpec> fields;
  std::optional<unsigned> recordSize;  // default: the end of the last field
  unsigned firstFieldOffset = 1;       // where the first field goes after the state byte

  bool writeBlobFile = true;   // false: no .blb is created (references are still handed out)
  std::string blobFileHeader;  // the blob file's 512-byte header, zero-padded
  std::vector<BytePatch> headerPatches;
};

// Header generations.
inline bool HasCurrentHeader(int versionCode) { return versionCode >= 6; }
inline constexpr std::size_t kCurrentHeaderSize = 512;
inline constexpr std::size_t kOldHeaderSize = 127;
inline constexpr std::size_t kCurrentDefinitionSize = 768;
inline constexpr std::size_t kOldShortDefinitionSize = 265;  // version codes 0 to 2

std::size_t HeaderSize(int versionCode);
std::size_t DefinitionSize(int versionCode);

// MD5 of "DBISAM_SIG": the signature of tables of version code 6 and above.
inline constexpr Digest16 kDbisamSignature = {0x8a, 0xbe, 0x8e, 0x59, 0x23, 0x64, 0xcb, 0x40,
                                              0x3d, 0x71, 0xd2, 0xe3, 0xbc, 0x64, 0xd0, 0x01};

}  // namespace tessaly::fixture
