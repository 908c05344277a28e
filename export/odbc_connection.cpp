/*
 * Wraps the ODBC handles. OdbcConnection allocates an environment and then a connection handle in
 * its constructor; its destructor disconnects through Close and frees them in reverse order. Each
 * catalog or statement call makes a local OdbcStatement, whose destructor frees its handle on
 * every exit, including a throw. Failures become OdbcError through CheckOdbc, which appends the
 * handle's diagnostic records. Text goes to the driver through SqlText and comes back through
 * Utf8ToAnsi in Text.
 */
#include "export/odbc_connection.h"

#include <array>

#include "base/ascii_text.h"
#include "model/code_page.h"

namespace tessaly {

namespace {

// The pointer aims into the string's own buffer, so callers first copy a const argument into a
// local string that outlives the call.
SQLCHAR* Narrow(std::string& text) { return reinterpret_cast<SQLCHAR*>(text.data()); }

}  // namespace

std::string SqlText(const std::string& ansi) { return AnsiToUtf8(ansi); }

std::string OdbcDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
  std::string text;
  // Records are numbered from 1. The loop stops at the first one SQLGetDiagRec does not return
  // successfully, which is past the last record.
  for (SQLSMALLINT record = 1;; ++record) {
    // Five SQLSTATE characters plus the terminating zero.
    std::array<SQLCHAR, 6> state{};
    // A longer message is cut to 1023 bytes; truncation still counts as success, so it is not
    // dropped.
    std::array<SQLCHAR, 1024> message{};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    const SQLRETURN result = SQLGetDiagRec(handleType, handle, record, state.data(), &native, message.data(),
                                           static_cast<SQLSMALLINT>(message.size()), &length);
    if (!SQL_SUCCEEDED(result)) break;
    if (!text.empty()) text += "; ";
    text += std::string(reinterpret_cast<const char*>(state.data())) + ": " +
            std::string(reinterpret_cast<const char*>(message.data()));
  }
  // Keeps "what: " from ending in nothing.
  return text.empty() ? "the driver gave no reason" : text;
}

void CheckOdbc(SQLRETURN result, SQLSMALLINT handleType, SQLHANDLE handle, const std::string& what) {
  if (!SQL_SUCCEEDED(result)) throw OdbcError(what + ": " + OdbcDiagnostics(handleType, handle));
}

OdbcStatement::OdbcStatement(SQLHDBC connection) {
  CheckOdbc(SQLAllocHandle(SQL_HANDLE_STMT, connection, &handle_), SQL_HANDLE_DBC, connection,
            "Cannot create an ODBC statement");
}

// Runs only for a statement that was allocated, since a failed allocation throws from the
// constructor.
OdbcStatement::~OdbcStatement() { SQLFreeHandle(SQL_HANDLE_STMT, handle_); }

std::optional<std::string> OdbcStatement::Text(SQLUSMALLINT column) const {
  std::string value;
  std::array<char, 1024> chunk{};
  for (;;) {
    SQLLEN length = 0;
    // Each call fills at most 1023 bytes plus a terminating zero. A 3000-byte value arrives as
    // 1023, 1023 and then 954 bytes, the last call returning SQL_SUCCESS.
    const SQLRETURN result = SQLGetData(handle_, column, SQL_C_CHAR, chunk.data(), chunk.size(), &length);
    // SQL_NO_DATA is not a success value, and Check would throw on it.
    if (result == SQL_NO_DATA) break;
    Check(result, "Cannot read the catalog");
    if (length == SQL_NULL_DATA) return std::nullopt;
    // When the length is unknown, or at least the buffer's size, the buffer is full apart from its
    // terminator.
    const std::size_t bytes = length == SQL_NO_TOTAL || static_cast<std::size_t>(length) >= chunk.size()
                                  ? chunk.size() - 1
                                  : static_cast<std::size_t>(length);
    value.append(chunk.data(), bytes);
    if (result == SQL_SUCCESS) break;
  }
  return Utf8ToAnsi(value);
}

OdbcConnection::OdbcConnection() {
  // There is no handle yet whose diagnostics could be read, so the message is fixed.
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment_)))
    throw OdbcError("The ODBC driver manager cannot be used");
  // The ODBC version has to be set on the environment before a connection handle is allocated from
  // it.
  SQLSetEnvAttr(environment_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  CheckOdbc(SQLAllocHandle(SQL_HANDLE_DBC, environment_, &connection_), SQL_HANDLE_ENV, environment_,
            "The ODBC driver manager cannot be used");
}

OdbcConnection::~OdbcConnection() {
  // Disconnects first, because the connection handle cannot be freed while it is still connected.
  Close();
  SQLFreeHandle(SQL_HANDLE_DBC, connection_);
  SQLFreeHandle(SQL_HANDLE_ENV, environment_);
}

void OdbcConnection::Open(const std::string& connectionString) {
  std::string text = connectionString;
  std::array<SQLCHAR, 1024> completed{};
  SQLSMALLINT length = 0;
  const SQLRETURN result =
      SQLDriverConnect(connection_, nullptr, Narrow(text), static_cast<SQLSMALLINT>(text.size()), completed.data(),
                       static_cast<SQLSMALLINT>(completed.size()), &length, SQL_DRIVER_NOPROMPT);
  CheckOdbc(result, SQL_HANDLE_DBC, connection_, "Cannot connect to the ODBC data source");
  // Set only after success, so Close and Rollback do nothing after a failed Open.
  open_ = true;
}

std::string OdbcConnection::DbmsName() const {
  std::array<char, 256> name{};
  SQLSMALLINT length = 0;
  if (!SQL_SUCCEEDED(SQLGetInfo(connection_, SQL_DBMS_NAME, name.data(), name.size(), &length))) return {};
  return name.data();
}

void OdbcConnection::Execute(const std::string& sql) {
  OdbcStatement statement(connection_);
  std::string text = SqlText(sql);
  const SQLRETURN result = SQLExecDirect(statement.Handle(), Narrow(text), static_cast<SQLINTEGER>(text.size()));
  // SQL_NO_DATA (a statement that affected no rows) is not an error here.
  if (result != SQL_NO_DATA) statement.Check(result, "The database refused \"" + text + "\"");
}

std::optional<std::string> OdbcConnection::FindTable(const std::string& name) {
  OdbcStatement statement(connection_);
  // With no catalog, schema or name pattern, every table of these types is listed; result column 3
  // holds the table name.
  std::string types = "TABLE,VIEW,SYSTEM TABLE";
  statement.Check(SQLTables(statement.Handle(), nullptr, 0, nullptr, 0, nullptr, 0, Narrow(types),
                            static_cast<SQLSMALLINT>(types.size())),
                  "Cannot list the tables of the data source");
  while (SQL_SUCCEEDED(SQLFetch(statement.Handle()))) {
    const std::optional<std::string> found = statement.Text(3);
    // The first match ignoring ASCII case wins, in the catalog's own spelling.
    if (found && EqualsIgnoringAsciiCase(*found, name)) return found;
  }
  return std::nullopt;
}

std::vector<OdbcColumn> OdbcConnection::Columns(const std::string& table) {
  OdbcStatement statement(connection_);
  std::string name = SqlText(table);
  statement.Check(SQLColumns(statement.Handle(), nullptr, 0, nullptr, 0, Narrow(name),
                             static_cast<SQLSMALLINT>(name.size()), nullptr, 0),
                  "Cannot list the columns of table \"" + name + "\"");
  std::vector<OdbcColumn> columns;
  while (SQL_SUCCEEDED(SQLFetch(statement.Handle()))) {
    OdbcColumn column;
    // The result columns of SQLColumns are 4 name, 5 data type, 7 column size and 9 decimal
    // digits.
    column.name = statement.Text(4).value_or("");
    SQLSMALLINT type = 0;
    SQLINTEGER size = 0;
    SQLSMALLINT decimals = 0;
    SQLLEN indicator = 0;
    SQLGetData(statement.Handle(), 5, SQL_C_SSHORT, &type, 0, &indicator);
    column.dataType = type;
    if (SQL_SUCCEEDED(SQLGetData(statement.Handle(), 7, SQL_C_SLONG, &size, 0, &indicator)) &&
        indicator != SQL_NULL_DATA && size > 0)
      column.size = static_cast<SQLULEN>(size);
    if (SQL_SUCCEEDED(SQLGetData(statement.Handle(), 9, SQL_C_SSHORT, &decimals, 0, &indicator)) &&
        indicator != SQL_NULL_DATA)
      column.decimals = decimals;
    columns.push_back(column);
  }
  return columns;
}

void OdbcConnection::BeginTransaction() {
  // Once autocommit is off, the statements that follow stay in one transaction until Commit or
  // Rollback.
  CheckOdbc(SQLSetConnectAttr(connection_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
            SQL_HANDLE_DBC, connection_, "The data source cannot start a transaction");
}

void OdbcConnection::Commit() {
  CheckOdbc(SQLEndTran(SQL_HANDLE_DBC, connection_, SQL_COMMIT), SQL_HANDLE_DBC, connection_,
            "The data source did not commit the rows");
}

void OdbcConnection::Rollback() noexcept {
  // noexcept with its result ignored, so it can be called while an error is already being handled.
  if (open_) SQLEndTran(SQL_HANDLE_DBC, connection_, SQL_ROLLBACK);
}

void OdbcConnection::Close() noexcept {
  if (!open_) return;
  SQLDisconnect(connection_);
  // A second Close does nothing.
  open_ = false;
}

}  // namespace tessaly
