// Writes DBISAM tables (.dat and .blb) of any version code from a description, for tests,
// benchmarks and the shipped sample table. Independent of the project's reader, so that
// the two check each other.
//
//   TableWriter writer(dir / "t.dat", spec);
//   writer.AppendRecord({std::int64_t{1}, TextValue("Anna"), BlobValue("a memo")});
//   writer.Finish();
//
// Records are streamed: each is encoded into one reused buffer and its blobs are written
// to the blob file at once, so tables of millions of records need no memory beyond the
// two 1 MiB file buffers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "tests/support/fixture_blobs.h"
#include "tests/support/fixture_encipher.h"
#include "tests/support/fixture_file.h"
#include "tests/support/fixture_header.h"
#include "tests/support/fixture_layout.h"
#include "tests/support/fixture_record.h"
#include "tests/support/fixture_table.h"
#include "tests/support/fixture_values.h"

namespace tessaly::fixture {

class TableWriter {
 public:
  // Creates the data file and, unless spec.writeBlobFile is false, the blob file beside it
  // (BlobPathFor). Writes the header and the field definitions; Finish completes the
  // header. Throws std::invalid_argument for a description that cannot be laid out and
  // std::runtime_error when a file cannot be written.
  TableWriter(const std::filesystem::path& datPath, TableSpec spec);
  // Finishes quietly when Finish was not called.
  ~TableWriter();
  TableWriter(const TableWriter&) = delete;
  TableWriter& operator=(const TableWriter&) = delete;

  void AppendRecord(std::span<const FixtureValue> values, std::uint8_t state = state::kNormal);
  void AppendRecord(std::initializer_list<FixtureValue> values, std::uint8_t state = state::kNormal) {
    AppendRecord(std::span(values.begin(), values.size()), state);
  }
  void AppendRecord(const FixtureRecord& record);
  // Exactly these bytes (enciphered when the table is), whatever the record size.
  void AppendRawRecord(std::string_view bytes);

  // For chains written by hand; put their references into records with FixtureBlobRef.
  BlobFileWriter& Blobs() { return blobs_; }
  const TableSpec& Spec() const { return spec_; }
  const TableLayout& Layout() const { return layout_; }
  std::int32_t RecordsWritten() const { return recordsWritten_; }
  // Where the first record starts in the data file.
  std::uint64_t DataStart() const;

  // Rewrites the header with the final counts and closes both files.
  void Finish();

  static std::filesystem::path BlobPathFor(const std::filesystem::path& datPath);

 private:
  void WriteDefinitions();
  void WriteRecordBuffer(std::span<std::uint8_t> bytes);
  HeaderFacts Facts() const;

  TableSpec spec_;
  TableLayout layout_;
  std::optional<TableEncipherer> encipherer_;
  Digest16 digest_{};
  Digest16 storedPassword_{};
  OutputFile dat_;
  BlobFileWriter blobs_;
  RecordEncoder encoder_;
  std::vector<std::uint8_t> record_;
  std::vector<std::uint8_t> raw_;
  std::int32_t recordsWritten_ = 0;
  bool finished_ = false;
};

// Writes a whole table in one call.
void WriteTable(const std::filesystem::path& datPath, const TableSpec& spec, std::span<const FixtureRecord> records);

}  // namespace tessaly::fixture
