// The DBISAM table reader: decodes a data file (and its blob file) of any version code
// into cells handed out through the framework's events.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "reader/blob_file.h"
#include "reader/cipher/table_cipher.h"
#include "reader/table_format.h"
#include "reader/sheet_reader.h"

namespace tessaly {

// Sheet 0 of the reader: the table header and the field definitions.
class TableSheet : public SheetData {
 public:
  TableHeader Header;
  std::vector<FieldDefinition> FieldDefs;
};

class TableReader : public SheetReader {
 public:
  TableReader();
  ~TableReader() override;

  PasswordPrompt OnPassword;
  // Blob bytes one load may hand out: this plus 64 for every byte of the blob file.
  std::uint64_t BlobBudgetBase = std::uint64_t{1} << 30;

  TableHeader GetHeader() const { return header_; }
  // Whether the last ReadContent got as far as reading the header.
  bool HasHeader() const { return hasHeader_; }
  FieldDefinition GetFieldDef(std::int32_t i) const { return fieldDefs_.at(static_cast<std::size_t>(i)); }
  const std::vector<FieldDefinition>& FieldDefs() const { return fieldDefs_; }
  // Replaces a field's name (cut to 60 characters), so every view and export sees it.
  void SetFieldName(std::int32_t i, const std::string& name);
  std::string VersionText() const { return tessaly::VersionText(header_.Version); }

  // The password that opened the table (empty when none was needed).
  const std::string& EnteredPassword() const { return enteredPassword_; }
  // The password kept in the header of tables below version code 6.
  const std::string& StoredPassword() const { return storedPassword_; }
  const std::array<std::uint8_t, kBlobFileHeaderSize>* BlobFileHeader() const;

  // Reads blobs from this stream instead of the file beside FileName.
  void SetBlobStream(std::unique_ptr<Stream> stream) { blobStreamOverride_ = std::move(stream); }
  // Records the data file could hold after the field definitions (for reserving memory).
  std::int64_t RecordsInFile() const;

  bool IsEncrypted() const override { return header_.Encrypted != 0; }
  std::string GetBlobData(std::int32_t reference) override;
  void LoadFromFile(const std::string& fileName) override;
  void ReadContent(Stream& stream) override;
  void ResetState() override;
  void CloseContent() override;
  bool ReadRecord(std::int32_t recordNumber, std::int32_t row) override;
  std::int32_t ColumnIndexByName(const std::string& name) override;
  void GetColumnNames(std::vector<std::pair<std::string, std::int32_t>>& list,
                      const std::string& specification = {}) override;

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

  TableSheet& Table();
  void ReadHeader(Stream& stream);
  void CheckHeader() const;
  void OpenEncryptedTable();
  bool PasswordAccepted();
  void ReadFieldDefinitions(Stream& stream);
  void PlanFields();
  void ReadAllRecords(Stream& stream);
  void DeliverField(std::size_t field, std::int32_t row);
  void DeliverBlob(std::size_t field, const FieldPlan& plan, std::int32_t row);
  BlobFile* OpenBlobFile();
  std::string InflateBlob(std::size_t field, const std::string& compressed) const;
  void CountBlobBytes(std::size_t bytes);
  [[noreturn]] void FailFile(const std::string& problem) const;

  TableHeader header_;
  bool hasHeader_ = false;
  std::vector<FieldDefinition> fieldDefs_;
  std::vector<FieldPlan> plans_;
  std::string enteredPassword_;
  std::string storedPassword_;
  std::optional<cipher::TableCipher> cipher_;

  Stream* dataStream_ = nullptr;
  std::uint64_t contentStart_ = 0;
  std::uint64_t recordsStart_ = 0;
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
