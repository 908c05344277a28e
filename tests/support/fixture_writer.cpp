/*
 * Streams a table's .dat file and its blob file. The constructor writes a provisional header and
 * the field definitions; each AppendRecord encodes a record into a reused buffer, enciphers it
 * when a password is set and appends it; Finish overwrites the header with facts counted from the
 * records written, closes the file and finishes the blob file. The header's facts come from the
 * encoder's AutoInc maximum, the record count and the password data gathered at construction.
 * WriteTable runs this whole sequence for a list of records.
 */
#include "tests/support/fixture_writer.h"

#include <utility>

namespace tessaly::fixture {

namespace {

// Without a password no encipherer exists, and every step writes plain bytes.
std::optional<TableEncipherer> MakeEncipherer(const TableSpec& spec) {
  if (!spec.password) return std::nullopt;
  return TableEncipherer(spec.versionCode, *spec.password);
}

}  // namespace

// The blob file sits beside the table: "t/x.dat" gives "t/x.blb".
std::filesystem::path TableWriter::BlobPathFor(const std::filesystem::path& datPath) {
  std::filesystem::path path = datPath;
  return path.replace_extension(".blb");
}

// The members built here read spec_, not the parameter spec, which has been moved from.
TableWriter::TableWriter(const std::filesystem::path& datPath, TableSpec spec)
    : spec_(std::move(spec)),
      layout_(ComputeLayout(spec_)),
      encipherer_(MakeEncipherer(spec_)),
      dat_(datPath),
      blobs_(BlobPathFor(datPath), spec_, encipherer_ ? &*encipherer_ : nullptr),
      encoder_(spec_, layout_),
      record_(layout_.recordSize) {
  if (encipherer_) {
    // The current header stores a password check digest, older ones the stored password; both
    // reach the header through Facts.
    if (HasCurrentHeader(spec_.versionCode)) {
      digest_ = encipherer_->PasswordCheck();
    } else {
      storedPassword_ = encipherer_->StoredPassword();
    }
  }
  // A provisional header keeps the definitions at their place; Finish rewrites it.
  dat_.Write(EncodeHeader(spec_, Facts()));
  // The definitions follow the header directly, so records start at DataStart.
  WriteDefinitions();
}

TableWriter::~TableWriter() {
  // An unfinished writer still finishes; errors are swallowed here.
  if (finished_) return;
  try {
    Finish();
  } catch (const std::exception&) {
    // Nothing to report to from a destructor; callers wanting errors call Finish.
  }
}

std::uint64_t TableWriter::DataStart() const {
  // Version code 6 with 3 fields puts records at 512 + 3 × 768 = 2,816.
  return HeaderSize(spec_.versionCode) + spec_.fields.size() * DefinitionSize(spec_.versionCode);
}

void TableWriter::WriteDefinitions() {
  // From version code 6 on the definitions are one enciphered block; older tables
  // encipher each definition by itself.
  const bool oneBlock = HasCurrentHeader(spec_.versionCode);
  std::vector<std::uint8_t> all;
  for (std::size_t i = 0; i < spec_.fields.size(); ++i) {
    std::vector<std::uint8_t> definition =
        EncodeFieldDefinition(spec_.versionCode, spec_.fields[i], layout_.fields[i], i);
    if (oneBlock) {
      all.insert(all.end(), definition.begin(), definition.end());
      continue;
    }
    // Older tables encipher each definition before writing it.
    if (encipherer_) encipherer_->Data(definition);
    dat_.Write(definition);
  }
  if (!oneBlock) return;
  if (encipherer_) encipherer_->Data(all);
  dat_.Write(all);
}

void TableWriter::AppendRecord(std::span<const FixtureValue> values, std::uint8_t state) {
  // record_ is reused; Encode clears it, which also discards the ciphertext left by the previous
  // write.
  encoder_.Encode(values, state, blobs_, record_);
  WriteRecordBuffer(record_);
}

void TableWriter::AppendRecord(const FixtureRecord& record) {
  if (record.rawBytes) {
    AppendRawRecord(*record.rawBytes);
    return;
  }
  AppendRecord(record.values, record.state);
}

void TableWriter::AppendRawRecord(std::string_view bytes) {
  // The bytes are copied because enciphering works in place; a short raw record still counts as a
  // record.
  raw_.assign(bytes.begin(), bytes.end());
  WriteRecordBuffer(raw_);
}

void TableWriter::WriteRecordBuffer(std::span<std::uint8_t> bytes) {
  // Records are enciphered in place, so the buffer holds ciphertext afterwards.
  if (encipherer_) encipherer_->Data(bytes);
  dat_.Write(bytes);
  ++recordsWritten_;
}

HeaderFacts TableWriter::Facts() const {
  HeaderFacts facts;
  facts.recordsWritten = recordsWritten_;
  facts.highestAutoInc = encoder_.HighestAutoInc();
  facts.recordSize = layout_.recordSize;
  facts.fieldCount = static_cast<unsigned>(spec_.fields.size());
  facts.blobFieldCount = layout_.blobFieldCount;
  facts.encrypted = encipherer_.has_value();
  facts.digest = digest_;
  facts.storedPassword = storedPassword_;
  return facts;
}

void TableWriter::Finish() {
  if (finished_) return;
  // Set before the work so a throw from Finish does not make the destructor try again.
  finished_ = true;
  // The final header has the same size, so overwriting offset 0 leaves the definitions and records
  // in place.
  dat_.Overwrite(0, EncodeHeader(spec_, Facts()));
  dat_.Close();
  blobs_.Finish();
}

void WriteTable(const std::filesystem::path& datPath, const TableSpec& spec, std::span<const FixtureRecord> records) {
  TableWriter writer(datPath, spec);
  // Each record may be values or raw bytes; AppendRecord picks the path.
  for (const FixtureRecord& record : records) writer.AppendRecord(record);
  writer.Finish();
}

}  // namespace tessaly::fixture
