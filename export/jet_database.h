// An Access (Jet 4) database file as the Access writer makes and extends it: the header
// page, the system catalog (MSysObjects), table definitions, data pages, long-value pages
// and the usage maps that list a table's pages. Pages go to the file as they fill; the
// row count, the usage map and a new table's catalog row are written by Finish, so a file
// that was not finished is restored by cutting it back to its former size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "export/jet_table.h"

namespace tessaly {

class JetFileError : public Error {
 public:
  using Error::Error;
};

class JetDatabase {
 public:
  // A new file with an empty catalog; replaces nothing (the caller checked it is absent).
  static std::unique_ptr<JetDatabase> Create(const std::string& path);
  // An existing file, opened for writing; throws naming why it cannot be extended.
  static std::unique_ptr<JetDatabase> Open(const std::string& path);
  ~JetDatabase();
  JetDatabase(const JetDatabase&) = delete;
  JetDatabase& operator=(const JetDatabase&) = delete;

  // Selects the user table of that name (ignoring case) for appending; false when the
  // catalog has none.
  bool SelectTable(const std::string& name);
  // Creates the table (its catalog row comes with Finish) and selects it. Booleans get
  // the Yes/No display properties.
  void CreateTable(const std::string& name, std::vector<JetColumn> columns);
  const std::vector<JetColumn>& Columns() const { return table_.columns; }

  // The 12-byte reference (with the value after it when it is short) that a Memo or OLE
  // column holds for `bytes`; longer values go to long-value pages.
  std::string StoreLongValue(const std::string& bytes);
  // Appends a row to the selected table; throws when it is longer than a page holds.
  void AppendRow(const JetRowValues& values);
  // Writes the pages still in memory, the row count, the usage map and the catalog row.
  void Finish();
  // Cuts the file back to what it was before, after an error.
  void Abandon() noexcept;

 private:
  JetDatabase(std::FILE* file, std::string path, std::uint32_t pages);
  void WritePage(std::uint32_t page, const std::string& bytes);
  std::string ReadPage(std::uint32_t page);
  std::uint32_t NewPage() { return pageCount_++; }
  void StartDataPage();
  void FlushDataPage();
  void MarkUsed(std::uint32_t page);
  std::string ReadRow(std::uint32_t pageRow);
  void RewriteRow(std::uint32_t pageRow, const std::string& bytes);
  std::vector<std::uint32_t> PagesOfMap(const std::string& map);
  std::uint32_t AddRowSomewhere(const std::string& row, std::uint32_t tablePage);
  void AddCatalogRow(const std::string& row);
  void BumpCatalogCount();
  void ReadCatalog();

  std::FILE* file_;
  std::string path_;
  std::uint32_t pageCount_;
  std::uint32_t originalPages_;
  bool finished_ = false;

  // The catalog: MSysObjects' definition and its rows' names, types and ids.
  JetTableDefinition catalog_;
  struct CatalogEntry {
    std::string name;
    std::int32_t id = 0;
    std::int16_t type = 0;
  };
  std::vector<CatalogEntry> entries_;

  // The selected table.
  std::uint32_t tablePage_ = 0;
  JetTableDefinition table_;
  std::string newTableName_;  // set while its catalog row is still to be written
  std::string newTableProperties_;
  std::map<std::uint32_t, std::pair<std::uint32_t, std::string>> usageMaps_;  // map index -> page, bitmap page
  std::string usageMapRow_;  // the type-1 map row: pointers to the bitmap pages
  std::uint32_t rowsAdded_ = 0;

  std::uint32_t dataPage_ = 0;
  std::string dataBuffer_;
  std::uint32_t longPage_ = 0;
  std::string longBuffer_;
};

}  // namespace tessaly
