// The INSERT of the ODBC writer: rows go to the driver a batch at a time, as one INSERT
// with a VALUES list of many rows whose every value is a parameter of its own. (Parameter
// arrays would do the same, but drivers pad texts and bytes of such arrays to the widest
// value of the batch.)
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/odbc_connection.h"

namespace tessaly {

// How one parameter travels: its C type (SQL_C_WCHAR, SQL_C_CHAR or SQL_C_BINARY) and the
// type of the column it goes to.
struct OdbcParameter {
  SQLSMALLINT cType = SQL_C_WCHAR;
  SQLSMALLINT sqlType = SQL_WVARCHAR;
  SQLULEN size = 0;
  SQLSMALLINT decimals = 0;
};

// One row's values as the C types hold them (UTF-16 units for SQL_C_WCHAR); nullopt is Null.
using OdbcRow = std::vector<std::optional<std::string>>;

class OdbcInsertBatch {
 public:
  // `insertHead` is "INSERT INTO t (a, b) VALUES "; at most `rowsPerBatch` rows go in one
  // statement (1: each row alone).
  OdbcInsertBatch(SQLHDBC connection, std::string insertHead, std::vector<OdbcParameter> parameters,
                  std::size_t rowsPerBatch);
  ~OdbcInsertBatch();

  // Keeps the row; executes the batch when it is full.
  void Add(OdbcRow row);
  // Executes the rows kept so far. Throws naming the rows the database refused.
  void Flush();

 private:
  OdbcStatement& StatementFor(std::size_t rows);

  SQLHDBC connection_;
  std::string insertHead_;
  std::vector<OdbcParameter> parameters_;
  std::size_t rowsPerBatch_;
  std::vector<OdbcRow> rows_;
  std::size_t pendingBytes_ = 0;
  std::int64_t written_ = 0;
  std::unique_ptr<OdbcStatement> full_;  // prepared for rowsPerBatch_ rows
  std::unique_ptr<OdbcStatement> rest_;  // for the last, smaller batch
};

}  // namespace tessaly
