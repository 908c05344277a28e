// Encoding of the data file's header and field definitions, both generations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/support/fixture_layout.h"
#include "tests/support/fixture_table.h"

namespace tessaly::fixture {

// Header values that come from the writing rather than from the description.
struct HeaderFacts {
  std::int32_t recordsWritten = 0;
  std::int32_t highestAutoInc = 0;
  unsigned recordSize = 0;
  unsigned fieldCount = 0;
  unsigned blobFieldCount = 0;
  bool encrypted = false;
  Digest16 digest{};          // 512-byte header: the enciphered password check value
  Digest16 storedPassword{};  // 127-byte header: the String[15] password as stored
};

// 512 bytes from version code 6 on, 127 bytes before; headerPatches applied.
std::vector<std::uint8_t> EncodeHeader(const TableSpec& spec, const HeaderFacts& facts);

// One definition in the layout of the version code (768, 265 or old 768 bytes), with
// the field's definitionPatches applied. `index` is the field's 0-based position.
std::vector<std::uint8_t> EncodeFieldDefinition(int versionCode, const FieldSpec& field, const FieldLayout& layout,
                                                std::size_t index);

}  // namespace tessaly::fixture
