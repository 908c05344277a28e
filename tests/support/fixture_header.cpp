/*
 * Builds the data file's header and each field definition as byte vectors, in the generation that
 * HasCurrentHeader picks for the version code. Counts come from TableSpec when it sets them, and
 * otherwise from the HeaderFacts gathered while writing. Patches from the description are applied
 * last, so they can replace any encoded byte, including bytes derived from facts.
 */
#include "tests/support/fixture_header.h"

#include <span>

#include "tests/support/fixture_bytes.h"

namespace tessaly::fixture {

namespace {

struct ResolvedCounts {
  std::int32_t nextFree;
  std::int32_t nextEnd;
  std::int32_t lastRecordId;
  std::int32_t lastAutoInc;
  std::int32_t recordCount;
};

// With 3 records written and no overrides, this gives recordCount 3, nextEnd 4, nextFree 0 and
// lastRecordId 3; a given recordCount also moves the default nextEnd.
ResolvedCounts ResolveCounts(const TableSpec& spec, const HeaderFacts& facts) {
  ResolvedCounts counts{};
  counts.recordCount = spec.recordCount.value_or(facts.recordsWritten);
  // The old header keeps no record count; readers take next ending record - 1.
  counts.nextEnd = spec.nextEndRecord.value_or(counts.recordCount + 1);
  counts.nextFree = spec.nextFreeRecord.value_or(0);
  counts.lastRecordId = spec.lastRecordId.value_or(facts.recordsWritten);
  counts.lastAutoInc = spec.lastAutoInc.value_or(facts.highestAutoInc);
  return counts;
}

void ApplyPatches(std::vector<std::uint8_t>& bytes, const std::vector<BytePatch>& patches) {
  // PutBytes clips at the vector's end, so patch bytes past it are dropped; where patches overlap,
  // later ones overwrite earlier ones.
  for (const BytePatch& patch : patches) PutBytes(bytes, patch.offset, patch.bytes);
}

std::string_view AsChars(const Digest16& digest) {
  return {reinterpret_cast<const char*>(digest.data()), digest.size()};
}

std::vector<std::uint8_t> EncodeCurrentHeader(const TableSpec& spec, const HeaderFacts& facts) {
  const ResolvedCounts counts = ResolveCounts(spec, facts);
  std::vector<std::uint8_t> h(kCurrentHeaderSize, 0);
  PutU8(h, 8, static_cast<std::uint32_t>(spec.versionCode));
  // A signature from the description replaces the default constant; exactly its 16 bytes are
  // written.
  PutBytes(h, 9, AsChars(spec.signature.value_or(kDbisamSignature)));
  PutI32(h, 25, counts.nextFree);
  PutI32(h, 29, counts.nextEnd);
  PutI32(h, 33, counts.lastRecordId);
  PutI32(h, 37, counts.lastAutoInc);
  PutI32(h, 41, counts.recordCount);
  PutU16(h, 45, facts.recordSize);
  PutU16(h, 47, facts.fieldCount);
  PutU16(h, 49, facts.blobFieldCount);
  PutI32(h, 51, spec.blobBlockSize);
  PutI32(h, 55, spec.lastBlobSignature);
  PutI32(h, 59, spec.indexPageSize);
  PutF64(h, 63, spec.lastUpdated);
  // String[100] fills 101 bytes, 71 to 171, ending just before the encryption flag.
  PutShortString(h, 71, spec.description, 100);
  PutU8(h, 172, facts.encrypted ? 1 : 0);
  // An unencrypted table leaves these 16 bytes zero.
  if (facts.encrypted) PutBytes(h, 173, AsChars(facts.digest));
  PutU32(h, 189, spec.localeId);
  PutU16(h, 193, spec.userMajor);
  PutU16(h, 195, spec.userMinor);
  return h;
}

std::vector<std::uint8_t> EncodeOldHeader(const TableSpec& spec, const HeaderFacts& facts) {
  const ResolvedCounts counts = ResolveCounts(spec, facts);
  std::vector<std::uint8_t> h(kOldHeaderSize, 0);
  PutI32(h, 4, spec.blobBlockSize);
  PutU8(h, 8, static_cast<std::uint32_t>(spec.versionCode));
  PutI32(h, 9, counts.nextFree);
  PutI32(h, 13, counts.nextEnd);
  PutI32(h, 17, counts.lastRecordId);
  PutU16(h, 21, facts.recordSize);
  PutU16(h, 23, facts.fieldCount);
  PutU16(h, 25, facts.blobFieldCount);
  PutF64(h, 27, spec.lastUpdated);
  PutShortString(h, 35, spec.description, 50);
  PutU8(h, 86, facts.encrypted ? 1 : 0);
  if (facts.encrypted) PutBytes(h, 87, AsChars(facts.storedPassword));
  // The 32-bit locale id is split into two 16-bit words, low word first: 0x00010409 stores 0x0409
  // at 103 and 0x0001 at 105.
  PutU16(h, 103, spec.localeId & 0xFFFF);
  PutU16(h, 105, spec.localeId >> 16);
  PutU16(h, 107, spec.userMajor);
  PutU16(h, 109, spec.userMinor);
  // Only the last two old versions keep the last blob signature.
  if (spec.versionCode >= 4) PutI32(h, 112, spec.lastBlobSignature);
  return h;
}

unsigned FieldNumber(const FieldSpec& field, std::size_t index) {
  // The stored number defaults to the 1-based position, so index 2 stores 3.
  return field.fieldNo.value_or(static_cast<unsigned>(index + 1));
}

std::vector<std::uint8_t> EncodeCurrentDefinition(const FieldSpec& field, const FieldLayout& layout,
                                                  std::size_t index) {
  std::vector<std::uint8_t> d(kCurrentDefinitionSize, 0);
  PutU16(d, 0, FieldNumber(field, index));
  PutShortString(d, 2, field.name, 60);
  PutShortString(d, 63, field.description, 100);
  PutU8(d, 164, static_cast<std::uint32_t>(field.typeCode));
  PutU8(d, 165, static_cast<std::uint32_t>(field.subType));
  PutU16(d, 166, field.size);
  PutU8(d, 168, static_cast<std::uint32_t>(field.scale));
  PutU16(d, 169, layout.dataSize);
  PutU8(d, 171, static_cast<std::uint32_t>(field.decimals));
  PutU16(d, 172, layout.offset);
  PutU8(d, 174, field.required ? 1 : 0);
  PutShortString(d, 176, field.minValue, 100);
  PutShortString(d, 277, field.maxValue, 100);
  PutShortString(d, 378, field.defaultValue, 100);
  PutU8(d, 479, static_cast<std::uint32_t>(field.compression));
  return d;
}

// Codes 0 to 2 (265 bytes) and 3 to 5 (768 bytes) share the start of the definition;
// from the record offset on the longer layout is shifted by two bytes.
std::vector<std::uint8_t> EncodeOldDefinition(int versionCode, const FieldSpec& field, const FieldLayout& layout,
                                              std::size_t index) {
  // For code 3, for example, the offset moves from 88 to 90, required moves to 92, and the default
  // starts at 196 with room for 100 characters. The short layout limits its default to 70
  // characters, so it ends at byte 264, inside the 265 bytes.
  const bool shortLayout = versionCode <= 2;
  const std::size_t shift = shortLayout ? 0 : 2;
  std::vector<std::uint8_t> d(DefinitionSize(versionCode), 0);
  PutU16(d, 0, FieldNumber(field, index));
  PutShortString(d, 2, field.name, 30);
  PutShortString(d, 33, field.description, 50);
  PutU8(d, 84, static_cast<std::uint32_t>(field.typeCode));
  PutU8(d, 85, static_cast<std::uint32_t>(field.subType));
  // Only one byte holds the size in this layout, so only its low 8 bits are stored.
  PutU8(d, 86, field.size);
  PutU8(d, 87, static_cast<std::uint32_t>(field.scale));
  PutU16(d, 88 + shift, layout.offset);
  PutU8(d, 90 + shift, field.required ? 1 : 0);
  PutShortString(d, 92 + shift, field.minValue, 50);
  PutShortString(d, 143 + shift, field.maxValue, 50);
  PutShortString(d, 194 + shift, field.defaultValue, shortLayout ? 70 : 100);
  return d;
}

}  // namespace

std::vector<std::uint8_t> EncodeHeader(const TableSpec& spec, const HeaderFacts& facts) {
  std::vector<std::uint8_t> header =
      HasCurrentHeader(spec.versionCode) ? EncodeCurrentHeader(spec, facts) : EncodeOldHeader(spec, facts);
  // Patches run after encoding in either generation, so a description can replace any header byte.
  ApplyPatches(header, spec.headerPatches);
  return header;
}

std::vector<std::uint8_t> EncodeFieldDefinition(int versionCode, const FieldSpec& field, const FieldLayout& layout,
                                                std::size_t index) {
  // Uses the same version test as EncodeHeader, so for one version code the header and the
  // definitions follow the same generation.
  std::vector<std::uint8_t> definition = HasCurrentHeader(versionCode)
                                             ? EncodeCurrentDefinition(field, layout, index)
                                             : EncodeOldDefinition(versionCode, field, layout, index);
  ApplyPatches(definition, field.definitionPatches);
  return definition;
}

}  // namespace tessaly::fixture
