// The DBISAM table reader: decodes a data file (and its blob file) of any version code and
// hands out each record's cells and state through its handlers. A record window
// (record_window.h) is the usual receiver.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "reader/blob_file.h"
#include "reader/cell.h"
#include "reader/cipher/table_cipher.h"
#include "reader/inflate.h"
#include "reader/stream.h"
#include "reader/table_format.h"

namespace tessaly {

// One decoded cell of record row `row` (rows count the records kept, from 0).
using CellHandler = std::function<void(std::int32_t row, std::int32_t column, const Variant& value,
                                       CellAlignment alignment, CellKind kind)>;
// A kept record's state, after all its cells.
using RowStateHandler = std::function<void(std::int32_t row, RowState state)>;
// Before each record: its number and the record count of the header.
using LoadProgressHandler = std::function<void(std::int64_t position, std::int64_t total)>;
// The next password to try on an encrypted table, or nothing to give up.
using PasswordPrompt = std::function<std::optional<std::string>()>;

// What a load read less of than the table announces: the export still runs, but the user
// is told.
struct ReadNotes {
  std::int64_t recordsMissing = 0;  // records the header counts that the file does not hold
  bool lastRecordCut = false;       // the file ends inside a record
  bool blobFileMissing = false;     // blobs are referenced, but there is no blob file
  std::int64_t blobsCutShort = 0;   // blobs whose chain ended before their length

  bool Any() const { return recordsMissing > 0 || lastRecordCut || blobFileMissing || blobsCutShort > 0; }
};

class TableReader {
 public:
  TableReader();
  ~TableReader();
  TableReader(const TableReader&) = delete;
  TableReader& operator=(const TableReader&) = delete;

  std::string fileName;  // where the blob file is looked for; shown in messages
  RowStates loadRowStates{RowState::Normal};
  // The last record number read; lowering it during a load (from the progress handler)
  // stops the load after the current record.
  std::int32_t lastRecord = std::numeric_limits<std::int32_t>::max();
  // With onDemand, ReadContent stops after the field definitions and the owner reads the
  // records with ReadRecord; without it, ReadContent reads every record.
  bool onDemand = true;
  // With loadBlobs off, blob fields hand out their blob reference instead of the bytes.
  bool loadBlobs = true;
  // Blob bytes one load may hand out: this plus 64 for every byte of the blob file.
  std::uint64_t blobBudgetBase = std::uint64_t{1} << 30;
  // The most bytes one compressed blob may inflate to.
  std::uint64_t maxBlobSize = kDefaultMaxBlobSize;

  CellHandler onCell;
  RowStateHandler onRowState;
  LoadProgressHandler onLoadProgress;
  PasswordPrompt onPassword;

  // Reads the header and field definitions from `stream`, then (without onDemand) every
  // record. Throws TableFileError, PasswordError or SignatureError.
  void ReadContent(Stream& stream);
  // Reads the record at the stream's position as record `recordNumber`; when its state is
  // one of loadRowStates, hands out its cells as row `row` and returns true.
  bool ReadRecord(std::int32_t recordNumber, std::int32_t row);

  const TableHeader& GetHeader() const { return header_; }
  // What the last ReadContent found missing.
  ReadNotes Notes() const;
  // Whether the last ReadContent got as far as reading the header.
  bool HasHeader() const { return hasHeader_; }
  const std::vector<FieldDefinition>& FieldDefs() const { return fieldDefs_; }
  // Replaces a field's name (cut to 60 characters), so every view and export sees it.
  void SetFieldName(std::int32_t i, const std::string& name);
  std::string VersionText() const { return tessaly::VersionText(header_.version); }
  bool IsEncrypted() const { return header_.encrypted != 0; }

  // The password that opened the table (empty when none was needed).
  const std::string& EnteredPassword() const { return enteredPassword_; }
  // The password kept in the header of tables below version code 6.
  const std::string& StoredPassword() const { return storedPassword_; }
  const std::array<std::uint8_t, kBlobFileHeaderSize>* BlobFileHeader() const;

  // Reads blobs from this stream instead of the file beside fileName.
  void SetBlobStream(std::unique_ptr<Stream> stream) { blobStreamOverride_ = std::move(stream); }
  // Records the data file could hold after the field definitions (for reserving memory).
  std::int64_t RecordsInFile() const;
  // The bytes of blob `reference` (empty when there is no blob file).
  std::string GetBlobData(std::int32_t reference);

 private:
  // How one field is found in a record and decoded; computed once per table.
  struct FieldPlan {
    std::uint8_t typeCode = 0;
    bool neverNull = false;
    std::uint8_t compression = 0;
    std::uint32_t nullOffset = 0;
    std::uint32_t valueOffset = 0;
    std::uint32_t dataSize = 0;
  };

  void ResetState();
  void CloseContent();
  void ReadHeader(Stream& stream);
  void CheckHeader() const;
  void OpenEncryptedTable();
  bool PasswordAccepted();
  void ReadFieldDefinitions(Stream& stream);
  void PlanFields();
  void ReadAllRecords(Stream& stream);
  void DeliverField(std::size_t field, std::int32_t row);
  void DeliverBlob(std::size_t field, const FieldPlan& plan, std::int32_t row);
  void Deliver(std::int32_t row, std::size_t field, CellAlignment alignment, CellKind kind);
  BlobFile* OpenBlobFile();
  std::string InflateBlob(std::size_t field, const std::string& compressed) const;
  void CountBlobBytes(std::size_t bytes);
  [[noreturn]] void FailFile(const std::string& problem) const;

  TableHeader header_;
  bool hasHeader_ = false;
  ReadNotes notes_;
  std::vector<FieldDefinition> fieldDefs_;
  std::vector<FieldPlan> plans_;
  std::string enteredPassword_;
  std::string storedPassword_;
  std::optional<cipher::TableCipher> cipher_;

  Stream* dataStream_ = nullptr;
  std::uint64_t recordsStart_ = 0;
  std::int32_t currentRecord_ = -1;
  std::vector<std::uint8_t> record_;
  Variant scratch_;

  std::unique_ptr<BlobFile> blobFile_;
  bool blobFileMissing_ = false;
  // Blob bytes handed out in this load, against a budget that real tables never reach but
  // that stops records which all point at one huge (or hugely compressed) blob.
  std::uint64_t blobBytesDelivered_ = 0;
  std::uint64_t blobBytesBudget_ = 0;
  std::unique_ptr<Stream> blobStreamOverride_;
  std::optional<std::array<std::uint8_t, kBlobFileHeaderSize>> blobHeader_;
};

}  // namespace tessaly
