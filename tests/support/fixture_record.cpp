/*
 * Encodes a record's values into a zeroed buffer of RecordSize bytes. Encode writes the state byte
 * at offset 0, then each value in field order: EncodeField sets the null flag and cuts out the
 * value area, and a ValueWriter visited on the variant writes the bytes as the field's type code
 * asks. Blob content goes to the BlobFileWriter as it is met, and the reference it returns lands
 * in the record. NoteAutoInc keeps the highest AutoInc value over all Encode calls for the header.
 */
#include "tests/support/fixture_record.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>

#include "tests/support/fixture_blobs.h"
#include "tests/support/fixture_bytes.h"

namespace tessaly::fixture {

namespace {

// These types hold their value as an 8-byte double.
bool StoresDouble(int typeCode) {
  return typeCode == type::kFloat || typeCode == type::kTimeStamp || typeCode == type::kDouble;
}

// The shortest plain decimal text that reads back as the same double.
std::string DecimalText(double value) {
  // Room for the longest fixed-notation double, whose integer part alone has 309 digits.
  char text[400];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (result.ec != std::errc()) throw std::invalid_argument("no decimal text for a double");
  return std::string(text, result.ptr);
}

// Writes one field's value bytes into `area` (exactly the field's DataSize bytes, or fewer
// where the record ends first).
class ValueWriter {
 public:
  ValueWriter(const FieldSpec& field, std::span<std::uint8_t> area, BlobFileWriter& blobs)
      : field_(field), area_(area), blobs_(blobs) {}

  void operator()(const FixtureNull&) const {}
  void operator()(std::int64_t v) const { Integer(v); }
  void operator()(std::uint64_t v) const { Integer(v); }
  // In a BCD field a double goes through its decimal text, so 2.5 packs as "2.5".
  void operator()(double v) const {
    if (StoresDouble(field_.typeCode)) return PutF64(area_, 0, v);
    if (field_.typeCode == type::kBcd) return Bcd(DecimalText(v), 0, -1);
    // Truncated like a cast, but refusing values no 64-bit integer holds.
    if (!(v > -9.2e18 && v < 9.2e18)) throw std::invalid_argument("double out of integer range");
    PutLittleEndian(area_, 0, static_cast<std::uint64_t>(static_cast<std::int64_t>(v)), 8);
  }
  // true is stored as 1, false as 0.
  void operator()(bool v) const { PutU8(area_, 0, v ? 1 : 0); }
  void operator()(const std::string& v) const {
    // In a BLOB field the text is blob content, written at the field's compression level; only the
    // returned reference goes into the record.
    if (field_.typeCode == type::kBlob) return Reference(blobs_.WriteBlob(v, field_.compression));
    if (field_.typeCode == type::kBcd) return Bcd(v, 0, -1);
    // Shorter text leaves the rest of the area zero, as Encode cleared it.
    PutBytes(area_, 0, v);
  }
  void operator()(const FixtureDate& v) const { PutI32Narrow(v.day); }
  void operator()(const FixtureTime& v) const { PutI32Narrow(v.ms); }
  void operator()(const FixtureTimeStamp& v) const { PutF64(area_, 0, v.ms); }
  void operator()(const FixtureBcd& v) const { Bcd(v.decimal, v.precision, v.places); }
  // asStored passes level 0, which stores the bytes plain.
  void operator()(const FixtureBlob& v) const {
    Reference(blobs_.WriteBlob(v.bytes, v.asStored ? 0 : field_.compression));
  }
  void operator()(const FixtureBlobRef& v) const { Reference(v.reference); }
  // Only value bytes are copied here; EncodeField has already written the raw null flag.
  void operator()(const FixtureRaw& v) const { PutBytes(area_, 0, v.bytes); }

 private:
  template <class Int>
  void Integer(Int v) const {
    if (StoresDouble(field_.typeCode)) return PutF64(area_, 0, static_cast<double>(v));
    if (field_.typeCode == type::kBcd) return Bcd(std::to_string(v), 0, -1);
    // Written as 8 little-endian two's-complement bytes into an area no longer than the field's
    // DataSize.
    PutLittleEndian(area_, 0, static_cast<std::uint64_t>(v), 8);
  }
  // Date and Time values fill at most 4 bytes (a 2-byte Date keeps the low half).
  void PutI32Narrow(std::int32_t v) const { PutLittleEndian(area_, 0, static_cast<std::uint32_t>(v), 4); }
  // A blob reference is a 4-byte int32.
  void Reference(std::int32_t reference) const { PutI32(area_, 0, reference); }
  // Precision and places not given come from the field's size and scale, then the text.
  void Bcd(std::string_view decimal, int precision, int places) const {
    // A field of size 10 and scale 2 turns "3.5" into precision 10, places 2; a field of size 0
    // leaves both to the text.
    if (precision <= 0 && field_.size > 0) precision = static_cast<int>(field_.size);
    if (places < 0 && field_.size > 0) places = field_.scale;
    const PackedBcd packed = PackBcd(decimal, precision, places);
    // All 34 packed bytes are offered; the area's length limits what lands.
    PutBytes(area_, 0, {reinterpret_cast<const char*>(packed.data()), packed.size()});
  }

  const FieldSpec& field_;
  std::span<std::uint8_t> area_;
  BlobFileWriter& blobs_;
};

}  // namespace

// Only references are kept, so the spec and layout must stay alive and unchanged.
RecordEncoder::RecordEncoder(const TableSpec& spec, const TableLayout& layout) : spec_(spec), layout_(layout) {}

void RecordEncoder::Encode(std::span<const FixtureValue> values, std::uint8_t state, BlobFileWriter& blobs,
                           std::span<std::uint8_t> record) {
  // Fewer values than fields is allowed; the trailing fields keep zero bytes, a zero null flag.
  if (values.size() > spec_.fields.size()) {
    throw std::invalid_argument("record has " + std::to_string(values.size()) + " values for " +
                                std::to_string(spec_.fields.size()) + " fields");
  }
  // Zeroing first makes unwritten fields null and pads short values, because the buffer is reused
  // between records.
  std::fill(record.begin(), record.end(), std::uint8_t{0});
  PutU8(record, 0, state);
  for (std::size_t i = 0; i < values.size(); ++i) {
    EncodeField(i, values[i], blobs, record);
    NoteAutoInc(i, values[i]);
  }
}

void RecordEncoder::EncodeField(std::size_t index, const FixtureValue& value, BlobFileWriter& blobs,
                                std::span<std::uint8_t> record) {
  // A null writes nothing, leaving the null flag at the 0 set by Encode.
  if (std::holds_alternative<FixtureNull>(value)) return;
  const FieldLayout& f = layout_.fields[index];
  if (f.hasNullFlag) {
    const auto* raw = std::get_if<FixtureRaw>(&value);
    // Raw values can carry their own flag, e.g. 0 to put bytes behind a null flag.
    PutU8(record, f.offset, raw != nullptr ? raw->nullFlag : 1);
  }
  std::span<std::uint8_t> area;
  // A field whose value starts at or after the record's end gets an empty area.
  if (f.valueOffset < record.size()) {
    area = record.subspan(f.valueOffset, std::min<std::size_t>(f.dataSize, record.size() - f.valueOffset));
  }
  std::visit(ValueWriter(spec_.fields[index], area, blobs), value);
}

void RecordEncoder::NoteAutoInc(std::size_t index, const FixtureValue& value) {
  // Only integer values count, and since the maximum starts at 0, negative values never raise it.
  if (!layout_.fields[index].isAutoInc) return;
  std::int32_t number = 0;
  if (const auto* s = std::get_if<std::int64_t>(&value)) {
    number = static_cast<std::int32_t>(*s);
  } else if (const auto* u = std::get_if<std::uint64_t>(&value)) {
    number = static_cast<std::int32_t>(*u);
  } else {
    return;  // Null or raw bytes: nothing to count
  }
  highestAutoInc_ = std::max(highestAutoInc_, number);
}

}  // namespace tessaly::fixture
