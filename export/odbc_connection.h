// A connection to an ODBC data source through the unixODBC driver manager: the handles,
// the driver's error texts, statements, the catalog (tables and columns) and transactions.
// Statement texts and names are 8-bit ANSI, as the rest of the export writes them; they
// travel to the driver as UTF-8 through the narrow functions, which the driver manager
// passes on unchanged (its conversion of the UTF-16 ones depends on the process's locale,
// and MariaDB's driver misreads some UTF-16 statements). The connection string and the
// driver's messages are the system's UTF-8.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"

namespace tessaly {

class OdbcError : public Error {
 public:
  using Error::Error;
};

// One column of a table as the driver's catalog describes it.
struct OdbcColumn {
  std::string name;  // ANSI
  SQLSMALLINT dataType = SQL_VARCHAR;
  SQLULEN size = 0;  // characters of a text column, bytes of a binary one; 0 when unknown
  SQLSMALLINT decimals = 0;
};

// The diagnostic records of a handle, "state: message" joined by "; ".
std::string OdbcDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle);

// Throws OdbcError "<what>: <diagnostics>" unless `result` is a success.
void CheckOdbc(SQLRETURN result, SQLSMALLINT handleType, SQLHANDLE handle, const std::string& what);

// The statement as the narrow functions take it.
std::string SqlText(const std::string& ansi);

// A statement handle, freed with its owner.
class OdbcStatement {
 public:
  explicit OdbcStatement(SQLHDBC connection);
  ~OdbcStatement();
  OdbcStatement(const OdbcStatement&) = delete;
  OdbcStatement& operator=(const OdbcStatement&) = delete;
  SQLHSTMT Handle() const { return handle_; }
  void Check(SQLRETURN result, const std::string& what) const { CheckOdbc(result, SQL_HANDLE_STMT, handle_, what); }
  // The text of column `column` (1-based) of the current row, in ANSI; nullopt for Null.
  std::optional<std::string> Text(SQLUSMALLINT column) const;

 private:
  SQLHSTMT handle_ = SQL_NULL_HSTMT;
};

class OdbcConnection {
 public:
  OdbcConnection();
  ~OdbcConnection();
  OdbcConnection(const OdbcConnection&) = delete;
  OdbcConnection& operator=(const OdbcConnection&) = delete;

  // Connects without prompting (the string in UTF-8); throws OdbcError naming the
  // driver's reason.
  void Open(const std::string& connectionString);
  bool IsOpen() const { return open_; }
  SQLHDBC Handle() const { return connection_; }

  // The product name the driver reports ("PostgreSQL", "MariaDB", "SQLite", ...).
  std::string DbmsName() const;
  void Execute(const std::string& sql);
  // The table's name as the catalog holds it, matched ignoring case among tables, views
  // and system tables; nullopt when there is none.
  std::optional<std::string> FindTable(const std::string& name);
  std::vector<OdbcColumn> Columns(const std::string& table);

  void BeginTransaction();
  void Commit();
  void Rollback() noexcept;
  void Close() noexcept;

 private:
  SQLHENV environment_ = SQL_NULL_HENV;
  SQLHDBC connection_ = SQL_NULL_HDBC;
  bool open_ = false;
};

}  // namespace tessaly
