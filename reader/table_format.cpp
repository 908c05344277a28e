#include "reader/table_format.h"

#include <algorithm>
#include <cstring>

#include "reader/little_endian.h"

namespace tessaly {

namespace {

template <std::size_t N>
std::array<std::uint8_t, N> ReadBytes(const std::uint8_t* bytes) {
  std::array<std::uint8_t, N> out{};
  std::memcpy(out.data(), bytes, N);
  return out;
}

constexpr std::array<int, 21> kSubtypes = {0,  1,  21, 22, 23, 24, 25, 26, 27, 28, 29,
                                           30, 31, 32, 33, 34, 35, 36, 37, 50, 100};

}  // namespace

std::string ReadShortString(const std::uint8_t* bytes, std::size_t capacity) {
  const std::size_t length = std::min<std::size_t>(bytes[0], capacity);
  return std::string(reinterpret_cast<const char*>(bytes + 1), length);
}

TableHeader ParseHeader(const std::uint8_t* b) {
  TableHeader h;
  h.Unknown0 = ReadBytes<4>(b + 0);
  h.Unknown4 = ReadBytes<4>(b + 4);
  h.Version = b[8];
  h.Signature = ReadBytes<16>(b + 9);
  h.NextFreeRecord = le::I32(b + 25);
  h.NextEndRecord = le::I32(b + 29);
  h.LastRecordID = le::I32(b + 33);
  h.LastAutoInc = le::I32(b + 37);
  h.RecordCount = le::I32(b + 41);
  h.RecordSize = le::U16(b + 45);
  h.FieldCount = le::U16(b + 47);
  h.BlobFieldCount = le::U16(b + 49);
  h.BlobBlockSize = le::I32(b + 51);
  h.LastBlobSignature = le::I32(b + 55);
  h.IndexPageSize = le::I32(b + 59);
  h.LastUpdated = le::F64(b + 63);
  h.Description = ReadShortString(b + 71, 100);
  h.Encrypted = b[172];
  h.Digest = ReadBytes<16>(b + 173);
  h.LocaleID = le::I32(b + 189);
  h.UserMajor = le::U16(b + 193);
  h.UserMinor = le::U16(b + 195);
  h.Unknown197 = b[197];
  return h;
}

TableHeader ConvertOldHeader(const std::uint8_t* b) {
  TableHeader h;
  h.Unknown0 = ReadBytes<4>(b + 0);
  h.BlobBlockSize = le::I32(b + 4);
  h.Version = b[8];
  h.NextFreeRecord = le::I32(b + 9);
  h.NextEndRecord = le::I32(b + 13);
  h.RecordCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(h.NextEndRecord) - 1u);
  h.LastRecordID = le::I32(b + 17);
  h.RecordSize = le::U16(b + 21);
  h.FieldCount = le::U16(b + 23);
  h.BlobFieldCount = le::U16(b + 25);
  h.LastUpdated = le::F64(b + 27);
  h.Description = ReadShortString(b + 35, 50);
  h.Encrypted = b[86];
  h.LocaleID = static_cast<std::int32_t>(le::U16(b + 103) | (static_cast<std::uint32_t>(le::U16(b + 105)) << 16));
  h.UserMajor = le::U16(b + 107);
  h.UserMinor = le::U16(b + 109);
  h.Unknown197 = b[111];
  h.IndexPageSize = 4096;
  if (h.Version >= 4) {
    h.LastBlobSignature = le::I32(b + 112);
  } else {
    // Kept as the old tables compute it, in wrapping 32-bit arithmetic.
    h.LastBlobSignature = static_cast<std::int32_t>(static_cast<std::uint32_t>(h.BlobFieldCount) -
                                                    static_cast<std::uint32_t>(h.NextEndRecord) - 1u);
  }
  return h;
}

FieldDefinition ParseFieldDef(const std::uint8_t* b) {
  FieldDefinition d;
  d.FieldNo = le::U16(b + 0);
  d.Name = ReadShortString(b + 2, 60);
  d.Description = ReadShortString(b + 63, 100);
  d.FieldType = b[164];
  d.SubType = b[165];
  d.Size = le::U16(b + 166);
  d.Scale = b[168];
  d.DataSize = le::U16(b + 169);
  d.Decimals = b[171];
  d.Offset = le::U16(b + 172);
  d.Required = b[174];
  d.Unknown175 = b[175];
  d.MinValue = ReadShortString(b + 176, 100);
  d.MaxValue = ReadShortString(b + 277, 100);
  d.DefaultValue = ReadShortString(b + 378, 100);
  d.Compression = b[479];
  return d;
}

std::size_t FieldDefSizeOnDisk(int versionCode) {
  return versionCode <= 2 ? kOldShortFieldDefSize : kFieldDefSize;
}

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

FieldDefinition ConvertOldFieldDef(const std::uint8_t* b, int versionCode) {
  const bool shortLayout = versionCode <= 2;
  FieldDefinition d;
  d.FieldNo = le::U16(b + 0);
  d.Name = ReadShortString(b + 2, 30);
  d.Description = ReadShortString(b + 33, 50);
  d.FieldType = b[84];
  d.SubType = b[85];
  d.Size = b[86];
  d.Scale = b[87];
  d.Decimals = b[87];
  if (shortLayout) {
    d.Offset = le::U16(b + 88);
    d.Required = b[90];
    d.MinValue = ReadShortString(b + 92, 50);
    d.MaxValue = ReadShortString(b + 143, 50);
    d.DefaultValue = ReadShortString(b + 194, 70);
  } else {
    d.Offset = le::U16(b + 90);
    d.Required = b[92];
    if (versionCode >= 4) d.Unknown175 = b[93];
    d.MinValue = ReadShortString(b + 94, 50);
    d.MaxValue = ReadShortString(b + 145, 50);
    d.DefaultValue = ReadShortString(b + 196, 100);
  }
  d.Compression = 0;
  d.DataSize = OldDataSize(d.FieldType, d.Size);
  if (d.FieldType == field_type::Blob) {
    const int position = SubtypePosition(d.SubType);
    // Old tables know only plain, memo and graphic blobs.
    if (position != 0 && position != kSubtypeMemo && position != kSubtypeGraphic) d.SubType = 0;
  }
  return d;
}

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

int SubtypePosition(int subtype) {
  const auto it = std::find(kSubtypes.begin(), kSubtypes.end(), subtype);
  return it == kSubtypes.end() ? 0 : static_cast<int>(it - kSubtypes.begin());
}

bool IsNumericFieldType(int typeCode) {
  return (typeCode >= field_type::ShortInteger && typeCode <= field_type::BCD) ||
         (typeCode >= field_type::UnsignedShortInteger && typeCode <= field_type::Double) || typeCode == field_type::LargeInteger ||
         typeCode == field_type::UnsignedLargeInteger;
}

bool IsDateFieldType(int typeCode) { return typeCode == field_type::Date || typeCode == field_type::Time || typeCode == field_type::TimeStamp; }

}  // namespace tessaly
