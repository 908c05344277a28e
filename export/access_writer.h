// The Access writer: the rows of the data grid into a table of an Access 2000 (Jet 4)
// database file, written by this program, through the database-writer loop. A new file
// gets the system catalog and the table; a file that exists gets the table added, or the
// rows appended when the table is there.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "export/database_writer.h"
#include "export/export_host.h"
#include "export/jet_database.h"

namespace tessaly {

// The column a field becomes: "!", ".", "[" and "]" turned into blanks, the name trimmed
// and, when a blank remains inside, enclosed in double quotes; the Jet type of the
// field's DAO type (Binary of no fixed size and longer than 255 bytes becomes OLE, Text
// longer than 255 characters Memo).
JetColumn AccessColumnOf(const DatabaseField& field);

class AccessWriter : public DatabaseWriter {
 public:
  explicit AccessWriter(const ExportHost& host);
  ~AccessWriter() override;

  void Disconnect() override;
  void DisconnectAfterError() noexcept override;
  void OpenDatabase(const std::string& fileName) override;
  bool TableExists(const std::string& tableName) override;
  void CreateTable(const std::string& tableName, const std::vector<DatabaseField>& fields) override;
  void OpenTable(const std::vector<DatabaseField>& fields) override;
  void AppendRecord() override;
  void SetField(std::int32_t position, const std::string& text) override;
  void SetNull(std::int32_t position) override;
  void PostRecord() override;

 private:
  std::string ValueOf(const JetColumn& column, std::int32_t sourceType, const std::string& text);

  const ExportHost& host_;
  std::unique_ptr<JetDatabase> database_;
  std::vector<DatabaseField> fields_;
  std::vector<std::size_t> targets_;  // the table column of each written field
  JetRowValues row_;
};

// The dispatcher's ".MDB" entry: always the data grid.
void ExportToAccess(ExportHost& host, const ExportJob& job, const GridModel& grid);

}  // namespace tessaly
