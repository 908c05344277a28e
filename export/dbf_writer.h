// The dBase writer: a .dbf table of the exported columns with its memo file beside it,
// written through the database-writer loop.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/buffered_file_writer.h"
#include "export/database_writer.h"
#include "export/dbf_memo_file.h"
#include "model/locale.h"
#include "model/settings.h"

namespace tessaly {

enum class DbfVersion : std::uint8_t {
  DBase3,
  DBase3Memo,
  DBase3Plus,
  DBase3PlusMemo,
  FoxPro,
  FoxProMemo,
  DBase4,
  DBase4Memo,
  VFP3,
  DBase5,
  DBase7,
  DBase7Memo,
  FoxBase1,
  FoxBase2,
  VFP3AutoIncrement,
  HyperSix,
  VFP3Binary,
  DBase4SQL,
  DBase4SQLSys,
  FoxPro2,
};

enum class DbfMemoType { Dbt, Fpt, Smt };

// The memo files a dBase table may have beside it; an export replaces or removes them.
inline constexpr const char* kDbfMemoExtensions[] = {".dbt", ".fpt", ".smt", ".DBT", ".FPT", ".SMT"};

// The byte at the start of the file for each version.
std::uint8_t DbfVersionByte(DbfVersion version);

// One column of the table as its descriptor gives it.
struct DbfField {
  std::string name;          // at most 10 characters
  char type = 'C';           // C, N, L, D or M
  std::uint32_t offset = 0;  // in the record, after the deletion flag
  std::uint8_t length = 0;
  std::uint8_t decimals = 0;
  bool binary = false;  // memo of bytes, written without code page conversion
};

// The descriptors for the fields: names cut to 10 characters and made unique, types and
// lengths by field type. Throws when the table would hold more fields or a longer record
// than dBase allows.
std::vector<DbfField> DbfFieldsOf(const std::vector<DatabaseField>& fields);

class DbfWriter : public DatabaseWriter {
 public:
  // Texts are written in the code page of the language byte: OEM (CP437, language 01)
  // when codePage is Oem, else ANSI (Windows-1252, language 03).
  DbfWriter(const Locale& locale, ExportCodePage codePage);
  ~DbfWriter() override;

  DbfVersion version = DbfVersion::DBase3;
  DbfMemoType memoType = DbfMemoType::Dbt;

  void Disconnect() override;
  void DisconnectAfterError() noexcept override;
  void OpenDatabase(const std::string& fileName) override;
  void CreateTable(const std::string& tableName, const std::vector<DatabaseField>& fields) override;
  void AppendRecord() override;
  void SetField(std::int32_t position, const std::string& text) override;
  void PostRecord() override;

  std::uint8_t LanguageId() const { return languageId_; }
  const std::vector<DbfField>& Fields() const { return fields_; }
  std::string MemoPath() const;

 private:
  std::string FieldValue(const DbfField& field, const std::string& text);
  std::string Header(std::uint32_t records) const;
  std::uint16_t HeaderLength() const;
  bool LongDescriptors() const;

  const Locale& locale_;
  ExportCodePage textCodePage_;
  std::uint8_t languageId_;
  std::string fileName_;
  std::unique_ptr<BufferedFileWriter> file_;
  std::unique_ptr<DbfMemoFile> memo_;
  std::vector<DbfField> fields_;
  std::string record_;
  std::uint32_t recordLength_ = 1;
  std::uint32_t records_ = 0;
};

}  // namespace tessaly
