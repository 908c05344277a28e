// The "ADO data source" writer on Linux: the rows go into a table of an ODBC data source
// (unixODBC), through the database-writer loop. The CREATE TABLE is the SQL export's, in
// the dialect of the database behind the driver; the rows are inserted with bound
// parameters, in batches, inside one transaction that a failed export rolls back.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/database_writer.h"
#include "export/export_host.h"
#include "export/odbc_connection.h"
#include "export/odbc_insert_batch.h"
#include "export/sql_literals.h"

namespace tessaly {

// The ODBC connection string for what the user gave: a string naming "Driver=", "DSN=" or
// "FileDSN=" as it stands; a plain path (or the dialog's "Data Source=" form) as an SQLite
// database file through the SQLite ODBC driver; UID and PWD added from the user name and
// password when given and not already there. Throws when the string names no driver.
std::string OdbcConnectionString(const std::string& target, const std::string& user, const std::string& password);

// The SQL dialect of the database the driver names ("PostgreSQL", "MariaDB", ...); SQLite
// and the unknown ones take `fallback`.
SqlDialect DialectOfDbms(const std::string& dbmsName, SqlDialect fallback);

class OdbcWriter : public DatabaseWriter {
 public:
  OdbcWriter(const ExportHost& host, std::string colList);
  ~OdbcWriter() override;

  void Connect() override;
  void Disconnect() override;
  void DisconnectAfterError() noexcept override;
  void OpenDatabase(const std::string& connectionString) override;
  bool TableExists(const std::string& tableName) override;
  void CreateTable(const std::string& tableName, const std::vector<DatabaseField>& fields) override;
  void OpenTable(const std::vector<DatabaseField>& fields) override;
  void AppendRecord() override;
  void SetField(std::int32_t position, const std::string& text) override;
  void SetNull(std::int32_t position) override;
  void PostRecord() override;

  SqlDialect Dialect() const { return settings_.sqlFormat; }

 private:
  std::string ParameterValue(std::size_t position, const std::string& text) const;
  bool Limits(const OdbcColumn& column) const;
  bool Utf8Texts() const;
  OdbcParameter ParameterFor(std::size_t position, const OdbcColumn& column) const;

  const ExportHost& host_;
  std::string colList_;
  Settings settings_;  // the host's, in the database's dialect
  std::vector<std::int32_t> columns_;
  std::vector<SqlColumnInfo> infos_;
  std::vector<OdbcColumn> targets_;
  std::string tableName_;
  bool created_ = false;
  bool inProcess_ = false;  // an embedded database (SQLite) rather than a server
  std::unique_ptr<OdbcConnection> connection_;
  std::unique_ptr<OdbcInsertBatch> batch_;
  OdbcRow row_;
};

// The dispatcher's ".ADO" entry: always the data grid.
void ExportToODBC(ExportHost& host, const ExportJob& job, const GridModel& grid);

}  // namespace tessaly
