// Encoding of one record: the state byte, then each field's null flag and value bytes.
#pragma once

#include <cstdint>
#include <span>

#include "tests/support/fixture_layout.h"
#include "tests/support/fixture_table.h"
#include "tests/support/fixture_values.h"

namespace tessaly::fixture {

class BlobFileWriter;

class RecordEncoder {
 public:
  // Both must outlive the encoder.
  RecordEncoder(const TableSpec& spec, const TableLayout& layout);

  // Writes the record into `record` (RecordSize bytes, zeroed first); blob values go to
  // `blobs` as they are met. More values than fields throw std::invalid_argument.
  void Encode(std::span<const FixtureValue> values, std::uint8_t state, BlobFileWriter& blobs,
              std::span<std::uint8_t> record);

  std::int32_t HighestAutoInc() const { return highestAutoInc_; }

 private:
  void EncodeField(std::size_t index, const FixtureValue& value, BlobFileWriter& blobs, std::span<std::uint8_t> record);
  void NoteAutoInc(std::size_t index, const FixtureValue& value);

  const TableSpec& spec_;
  const TableLayout& layout_;
  std::int32_t highestAutoInc_ = 0;
};

}  // namespace tessaly::fixture
