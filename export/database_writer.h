// The database writers (dBase now; Access and ODBC data sources share it): a table of
// typed fields instead of a file of cells. One loop, RunDatabaseWriter, connects, creates
// the table, appends one record per exported data row and closes; each writer fills in
// the database operations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/export_host.h"
#include "export/export_types.h"
#include "model/grid_model.h"

namespace tessaly {

// Field types of the database writers, numbered as DAO numbers them.
enum class DatabaseFieldType : std::int32_t {
  Boolean = 1,
  Long = 4,
  Currency = 5,
  Double = 7,
  Date = 8,
  Binary = 9,
  Text = 10,
  LongBinary = 11,
  Memo = 12,
};

// The definition of the table column a grid column is written to.
struct DatabaseField {
  std::string name;
  std::int32_t index = 0;  // position among the written fields
  DatabaseFieldType type = DatabaseFieldType::Text;
  std::int32_t length = 50;
  std::int32_t precision = 2;
  std::int32_t sourceType = 0;  // the table field's type code, 0 when there is none
};

// The field definition of a data grid column: type by the table field's type code, its
// name, size and decimals. Time and time-stamp fields are Date fields; writers whose Date
// holds no time of day see that in sourceType.
DatabaseField DatabaseFieldOf(const ExportHost& host, std::int32_t column, std::int32_t index);

class DatabaseWriter {
 public:
  virtual ~DatabaseWriter() = default;

  virtual void Connect() {}
  // Closes what the export opened; runs after a successful export.
  virtual void Disconnect() {}
  // Closes after an error: what the export created and left incomplete is removed.
  virtual void DisconnectAfterError() noexcept {}
  virtual void OpenDatabase(const std::string& fileName) = 0;
  virtual bool TableExists(const std::string& /*tableName*/) { return false; }
  virtual void CreateTable(const std::string& tableName, const std::vector<DatabaseField>& fields) = 0;
  // Opens the table for appending the fields' values (created or found).
  virtual void OpenTable(const std::vector<DatabaseField>& /*fields*/) {}
  virtual void AppendRecord() = 0;
  // Sets field `position` (among the written fields) of the record being appended; throws
  // when the field cannot hold the text.
  virtual void SetField(std::int32_t position, const std::string& text) = 0;
  // Sets the field to no value (a Null cell); writers that keep no Null write it empty.
  virtual void SetNull(std::int32_t position) { SetField(position, std::string()); }
  virtual void PostRecord() = 0;
  virtual bool IsBinaryField(const DatabaseField& field) const;
};

struct DatabaseExport {
  std::string tableName;
  // A value the field cannot take is written empty instead of ending the export.
  bool skipExportError = false;
};

// The export loop: Connect, OpenDatabase, CreateTable unless the table exists, OpenTable;
// then for each data row of the job that the row condition accepts (the title row is never
// written) AppendRecord, SetField (SetNull for a Null cell) for each exported column but
// the record number, and
// PostRecord; progress after each row; then Disconnect. An error ends the export through
// DisconnectAfterError and passes on to the caller, naming the row and field it concerns.
// Returns the number of values written empty under skipExportError.
std::int64_t RunDatabaseWriter(const ExportHost& host, const GridModel& grid, const ExportJob& job,
                               const DatabaseExport& options, DatabaseWriter& writer);

}  // namespace tessaly
