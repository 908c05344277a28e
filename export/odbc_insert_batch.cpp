/*
 * Collects rows until rowsPerBatch_ rows or kBatchBytes of values have gathered. It then binds
 * every value as its own parameter of one prepared multi-row INSERT and executes it. full_ is
 * prepared once for batches of rowsPerBatch_ rows, while rest_ serves any smaller batch. The bound
 * parameters point into rows_, so rows_ is cleared only after SQLExecute returns.
 */
#include "export/odbc_insert_batch.h"

#include <algorithm>

namespace tessaly {

namespace {

// The bytes of values after which a batch goes early: memos and blobs make rows of any size.
constexpr std::size_t kBatchBytes = 8u << 20;

// ValuesList(2, 3) gives "(?, ?, ?), (?, ?, ?)".
std::string ValuesList(std::size_t rows, std::size_t columns) {
  std::string row = "(";
  for (std::size_t c = 0; c < columns; ++c) row += c ? ", ?" : "?";
  row += ")";
  std::string list;
  for (std::size_t r = 0; r < rows; ++r) list += (r ? ", " : "") + row;
  return list;
}

}  // namespace

OdbcInsertBatch::OdbcInsertBatch(SQLHDBC connection, std::string insertHead, std::vector<OdbcParameter> parameters,
                                 std::size_t rowsPerBatch)
    : connection_(connection),
      insertHead_(std::move(insertHead)),
      parameters_(std::move(parameters)),
      rowsPerBatch_(std::max<std::size_t>(rowsPerBatch, 1)) {
  rows_.reserve(rowsPerBatch_);
}

OdbcInsertBatch::~OdbcInsertBatch() = default;

OdbcStatement& OdbcInsertBatch::StatementFor(std::size_t rows) {
  std::unique_ptr<OdbcStatement>& slot = rows == rowsPerBatch_ ? full_ : rest_;
  // rest_ is prepared again on each use, because the smaller batch's row count can differ from one
  // call to the next.
  if (!slot || &slot == &rest_) {
    slot = std::make_unique<OdbcStatement>(connection_);
    std::string text = SqlText(insertHead_ + ValuesList(rows, parameters_.size()));
    slot->Check(
        SQLPrepare(slot->Handle(), reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size())),
        "The database refused \"" + SqlText(insertHead_ + ValuesList(1, parameters_.size())) + "\"");
  }
  return *slot;
}

void OdbcInsertBatch::Add(OdbcRow row) {
  // A Null counts no bytes; 8u << 20 is 8,388,608 bytes.
  for (const auto& value : row) pendingBytes_ += value ? value->size() : 0;
  rows_.push_back(std::move(row));
  if (rows_.size() >= rowsPerBatch_ || pendingBytes_ >= kBatchBytes) Flush();
}

void OdbcInsertBatch::Flush() {
  if (rows_.empty()) return;
  const std::size_t rows = rows_.size();
  OdbcStatement& statement = StatementFor(rows);
  std::vector<SQLLEN> indicators(rows * parameters_.size());
  // static, so the address stays valid until SQLExecute; empty and Null values get it instead of a
  // string's own buffer.
  static char empty = '\0';
  for (std::size_t r = 0; r < rows; ++r)
    for (std::size_t p = 0; p < parameters_.size(); ++p) {
      std::optional<std::string>& value = rows_[r][p];
      // Markers are numbered row by row: with 3 parameters, row 1's value 2 is marker 1 * 3 + 2 +
      // 1 = 6.
      const std::size_t at = r * parameters_.size() + p;
      indicators[at] = value ? static_cast<SQLLEN>(value->size()) : SQL_NULL_DATA;
      const OdbcParameter& parameter = parameters_[p];
      const std::size_t length = value ? value->size() : 0;
      // Wide values hold UTF-16 bytes, so 10 bytes are 5 units.
      const SQLULEN units = parameter.cType == SQL_C_WCHAR ? length / 2 : length;
      // The column size is never 0 and never less than the value it carries.
      const SQLULEN size = std::max<SQLULEN>({parameter.size, units, 1});
      SQLPOINTER data = value && !value->empty() ? static_cast<SQLPOINTER>(value->data()) : &empty;
      statement.Check(SQLBindParameter(statement.Handle(), static_cast<SQLUSMALLINT>(at + 1), SQL_PARAM_INPUT,
                                       parameter.cType, parameter.sqlType, size, parameter.decimals, data,
                                       static_cast<SQLLEN>(length), &indicators[at]),
                      "Cannot pass the values to the driver");
    }
  const SQLRETURN result = SQLExecute(statement.Handle());
  if (!SQL_SUCCEEDED(result) && result != SQL_NO_DATA) {
    const std::string why = OdbcDiagnostics(SQL_HANDLE_STMT, statement.Handle());
    // With written_ at 200 and 100 rows, the message names row 201 "or one of the 99 after it".
    throw OdbcError("The database refused row " + std::to_string(written_ + 1) + " of the export" +
                    (rows > 1 ? " or one of the " + std::to_string(rows - 1) + " after it" : "") + ": " + why);
  }
  // Closes only the cursor; the prepared statement remains for the next batch.
  SQLFreeStmt(statement.Handle(), SQL_CLOSE);
  // Counts the rows only once the database has accepted them.
  written_ += static_cast<std::int64_t>(rows);
  rows_.clear();
  pendingBytes_ = 0;
}

}  // namespace tessaly
