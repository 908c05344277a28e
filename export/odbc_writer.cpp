#include "export/odbc_writer.h"

#include "base/ascii_text.h"
#include "export/cell_number.h"
#include "export/code_page_output.h"
#include "export/sql_create_table.h"
#include "export/sql_names.h"
#include "model/code_page.h"
#include "model/data_grid.h"
#include "model/table_document.h"

namespace tessaly {

namespace {

// The value of `key` in a "key=value;..." string (keys ignoring case); nullopt when absent.
std::optional<std::string> ConnectionValue(const std::string& text, std::string_view key) {
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(';', start), text.size());
    const std::string_view part(text.data() + start, end - start);
    const std::size_t equals = part.find('=');
    if (equals != std::string_view::npos && EqualsIgnoringAsciiCase(TrimBlanks(part.substr(0, equals)), key)) {
      std::string value(TrimBlanks(part.substr(equals + 1)));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      return value;
    }
    start = end + 1;
  }
  return std::nullopt;
}

// A value in braces when ";" or a brace in it would end it early (some drivers keep the
// braces of a value that needs none).
std::string Braced(const std::string& value) {
  if (value.find_first_of(";{}") == std::string::npos && TrimBlanks(value) == value) return value;
  std::string out = "{";
  for (const char c : value) out += c == '}' ? std::string("}}") : std::string(1, c);
  return out + "}";
}

bool IsCharacterType(SQLSMALLINT type) {
  return type == SQL_CHAR || type == SQL_VARCHAR || type == SQL_LONGVARCHAR || type == SQL_WCHAR ||
         type == SQL_WVARCHAR || type == SQL_WLONGVARCHAR;
}

bool IsBinaryType(SQLSMALLINT type) { return type == SQL_BINARY || type == SQL_VARBINARY || type == SQL_LONGVARBINARY; }

// Fixed-size columns the driver gives a size for; long ones take any length.
bool HasSizeLimit(SQLSMALLINT type) {
  return type == SQL_CHAR || type == SQL_VARCHAR || type == SQL_WCHAR || type == SQL_WVARCHAR || type == SQL_BINARY ||
         type == SQL_VARBINARY;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::string OdbcConnectionString(const std::string& target, const std::string& user, const std::string& password) {
  std::string text = target;
  if (!ConnectionValue(text, "Driver") && !ConnectionValue(text, "DSN") && !ConnectionValue(text, "FileDSN")) {
    std::optional<std::string> file;
    if (text.find('=') == std::string::npos && !TrimBlanks(text).empty())
      file = std::string(TrimBlanks(text));
    else if (const auto source = ConnectionValue(text, "Data Source"); source && !source->empty())
      file = source;
    if (!file)
      throw OdbcError("The connection string " + Quoted(target) +
                      " names no ODBC driver or data source: give \"Driver=...\" or \"DSN=...\", or the path of an "
                      "SQLite database file.");
    text = "Driver=SQLite3;Database=" + Braced(*file);
  }
  if (!user.empty() && !ConnectionValue(text, "UID")) text += ";UID=" + Braced(user);
  if (!password.empty() && !ConnectionValue(text, "PWD")) text += ";PWD=" + Braced(password);
  return text;
}

SqlDialect DialectOfDbms(const std::string& dbmsName, SqlDialect fallback) {
  const std::string name = AsciiLower(dbmsName);
  const auto has = [&](const char* word) { return name.find(word) != std::string::npos; };
  if (has("postgres")) return SqlDialect::PostgreSql;
  if (has("mysql") || has("mariadb")) return SqlDialect::MySql;
  if (has("sqlite")) return SqlDialect::Sql92;
  if (has("microsoft sql server")) return SqlDialect::MsSql;
  if (has("oracle")) return SqlDialect::Oracle;
  if (has("firebird") || has("interbase")) return SqlDialect::InterbaseFirebird;
  if (has("db2")) return SqlDialect::Db2;
  if (has("access")) return SqlDialect::MsAccess;
  return fallback;
}

OdbcWriter::OdbcWriter(const ExportHost& host, std::string colList)
    : host_(host), colList_(std::move(colList)), settings_(host.Config()) {
  columns_ = SqlColumns(host_, colList_);
  for (const std::int32_t column : columns_) infos_.push_back(SqlColumnInfoOf(host_.FieldOfColumn(column)));
}

OdbcWriter::~OdbcWriter() = default;

void OdbcWriter::Connect() { connection_ = std::make_unique<OdbcConnection>(); }

void OdbcWriter::OpenDatabase(const std::string& connectionString) {
  connection_->Open(OdbcConnectionString(connectionString, host_.databaseUser, host_.databasePassword));
  const std::string dbms = connection_->DbmsName();
  settings_.sqlFormat = DialectOfDbms(dbms, settings_.sqlFormat);
  inProcess_ = AsciiLower(dbms).find("sqlite") != std::string::npos;
  connection_->BeginTransaction();
}

bool OdbcWriter::TableExists(const std::string& tableName) {
  const std::optional<std::string> found = connection_->FindTable(tableName);
  if (found) tableName_ = *found;
  return found.has_value();
}

void OdbcWriter::CreateTable(const std::string& tableName, const std::vector<DatabaseField>& fields) {
  if (fields.size() != columns_.size())
    throw Error(
        "Only the table's fields can be written to a data source; the record number and columns without a "
        "field cannot.");
  const ExportHost dialectHost(host_.Table(), settings_, host_.RegionalSettings());
  std::string sql = BuildCreateTable(dialectHost, colList_);
  if (!sql.empty() && sql.back() == ';') sql.pop_back();
  connection_->Execute(sql);
  created_ = true;
  tableName_ = connection_->FindTable(tableName).value_or(tableName);
}

void OdbcWriter::OpenTable(const std::vector<DatabaseField>&) {
  const std::vector<OdbcColumn> existing = connection_->Columns(tableName_);
  const ExportHost dialectHost(host_.Table(), settings_, host_.RegionalSettings());
  std::string names;
  std::vector<OdbcParameter> parameters;
  // A table this export created has the columns in the order of the fields (a server
  // may have cut or folded their names); an existing one is matched by name.
  if (created_ && existing.size() != columns_.size())
    throw Error("The data source created table " + Quoted(tableName_) + " with " + std::to_string(existing.size()) +
                " columns instead of " + std::to_string(columns_.size()) + ".");
  for (std::size_t k = 0; k < columns_.size(); ++k) {
    const std::string title = host_.DataGrid().CellText(columns_[k], 0, false);
    const auto match = created_ ? existing.begin() + static_cast<std::ptrdiff_t>(k)
                                : std::find_if(existing.begin(), existing.end(), [&](const OdbcColumn& c) {
                                    return EqualsIgnoringAsciiCase(c.name, title);
                                  });
    if (match == existing.end()) {
      std::string list;
      for (const OdbcColumn& c : existing) list += (list.empty() ? "" : ", ") + c.name;
      throw Error("The table " + Quoted(tableName_) + " exists with other columns: it has no column " + Quoted(title) +
                  " (it has " + (list.empty() ? "none" : list) + ").");
    }
    targets_.push_back(*match);
    parameters.push_back(ParameterFor(k, *match));
    names += (k ? ", " : "") + SqlColumnName(dialectHost, columns_[k]);
  }
  const std::string insert =
      "INSERT INTO " + SchemaPrefix(settings_) + QuoteName(tableName_, settings_) + " (" + names + ") VALUES ";
  // Many rows per statement save round trips to a server and the per-statement work of
  // a driver; the parameters stay below what drivers handle well (SQLite's oldest limit
  // is 999).
  const std::size_t rowsPerBatch = std::clamp<std::size_t>(
      (inProcess_ ? 8000 : 1000) / std::max<std::size_t>(columns_.size(), 1), 1, inProcess_ ? 500 : 100);
  batch_ = std::make_unique<OdbcInsertBatch>(connection_->Handle(), insert, std::move(parameters), rowsPerBatch);
}

OdbcParameter OdbcWriter::ParameterFor(std::size_t position, const OdbcColumn& column) const {
  OdbcParameter parameter;
  parameter.size = column.size;
  parameter.decimals = column.decimals;
  switch (infos_[position].valueClass) {
    case SqlValueClass::Binary:
      parameter.cType = SQL_C_BINARY;
      parameter.sqlType = IsBinaryType(column.dataType) ? column.dataType : SQL_LONGVARBINARY;
      break;
    case SqlValueClass::Text:
    case SqlValueClass::Memo:
      parameter.cType = Utf8Texts() ? SQL_C_CHAR : SQL_C_WCHAR;
      parameter.sqlType = IsCharacterType(column.dataType) ? column.dataType : SQL_WLONGVARCHAR;
      break;
    default:
      // Numbers, Booleans, dates and times as text, which the server reads itself: drivers
      // that parse the text into their own structures lose digits of 64-bit integers,
      // PostgreSQL's era (" BC") or refuse the smallest doubles.
      parameter.cType = SQL_C_CHAR;
      parameter.sqlType = SQL_VARCHAR;
      break;
  }
  return parameter;
}

void OdbcWriter::AppendRecord() { row_.assign(columns_.size(), std::nullopt); }

// MariaDB's driver misreads UTF-16 texts of some characters, and SQLite's stores UTF-8
// (converting UTF-16 costs a third of an export's time): both take UTF-8 texts, which they
// read as such. PostgreSQL's reads narrow texts in the locale's character set.
bool OdbcWriter::Utf8Texts() const { return inProcess_ || settings_.sqlFormat == SqlDialect::MySql; }

// SQLite keeps texts and bytes of any length whatever size the column declares.
bool OdbcWriter::Limits(const OdbcColumn& column) const {
  return !inProcess_ && HasSizeLimit(column.dataType) && column.size > 0;
}

std::string OdbcWriter::ParameterValue(std::size_t position, const std::string& text) const {
  const SqlColumnInfo& info = infos_[position];
  const OdbcColumn& target = targets_[position];
  const SqlDialect dialect = settings_.sqlFormat;
  switch (info.valueClass) {
    case SqlValueClass::Binary:
      if (Limits(target) && text.size() > target.size)
        throw Error(std::to_string(text.size()) + " bytes do not fit the column's " + std::to_string(target.size));
      return text;
    case SqlValueClass::Numeric:
      if (!ParseCellNumber(text, host_.RegionalSettings())) throw Error(Quoted(text) + " is no number");
      return NumberTextWithPoint(text, host_.RegionalSettings());
    case SqlValueClass::Boolean:
      if (text == data_grid_texts::kTrue) return "1";
      if (text == data_grid_texts::kFalse) return "0";
      throw Error(Quoted(text) + " is no Boolean");
    case SqlValueClass::Date: {
      const std::optional<DateTimeParts> read = ReadDateTimeText(text, host_.RegionalSettings());
      if (!read) throw Error(Quoted(text) + " is no date or time");
      const DateTimeParts parts = PartsForField(*read, info.typeCode);
      if (dialect == SqlDialect::MySql && parts.hasDate && (parts.date.year < 0 || parts.date.year > 9999))
        throw Error("the year of " + Quoted(text) + " is outside the years 0 to 9999 that the column holds");
      return DateTimeValueText(parts, dialect);
    }
    case SqlValueClass::Text:
    case SqlValueClass::Memo: break;
  }
  std::string value = text;
  // A NUL character is left out: most servers' texts hold none (the SQL scripts leave it
  // out too), and MariaDB's driver pads a text holding one with NULs at its end.
  std::erase(value, '\0');
  if (Limits(target) && value.size() > target.size)
    throw Error("a text of " + std::to_string(value.size()) + " characters does not fit the column's " +
                std::to_string(target.size));
  return Utf8Texts() ? AnsiToUtf8(value) : AnsiToUtf16LE(value);
}

void OdbcWriter::SetField(std::int32_t position, const std::string& text) {
  const auto p = static_cast<std::size_t>(position);
  const SqlValueClass kind = infos_.at(p).valueClass;
  // An empty text is an empty value where the column holds texts or bytes, else no value.
  if (text.empty() && kind != SqlValueClass::Text && kind != SqlValueClass::Memo && kind != SqlValueClass::Binary) {
    row_[p] = std::nullopt;
    return;
  }
  row_[p] = ParameterValue(p, text);
}

void OdbcWriter::SetNull(std::int32_t position) { row_.at(static_cast<std::size_t>(position)) = std::nullopt; }

void OdbcWriter::PostRecord() { batch_->Add(std::move(row_)); }

void OdbcWriter::Disconnect() {
  batch_->Flush();
  batch_.reset();
  connection_->Commit();
  connection_->Close();
}

void OdbcWriter::DisconnectAfterError() noexcept {
  batch_.reset();
  if (!connection_) return;
  connection_->Rollback();
  // Servers that commit a CREATE TABLE at once keep the table the rollback did not remove.
  if (created_ && connection_->IsOpen()) {
    try {
      if (connection_->FindTable(tableName_)) {
        connection_->Execute("DROP TABLE " + SchemaPrefix(settings_) + QuoteName(tableName_, settings_));
        connection_->Commit();
      }
    } catch (const std::exception&) {
      connection_->Rollback();
    }
  }
  connection_->Close();
}

void ExportToODBC(ExportHost& host, const ExportJob& job, const GridModel&) {
  OdbcWriter writer(host, job.colList);
  DatabaseExport options;
  options.tableName = host.TableName();
  options.skipExportError = !host.Config().breakExportOnException;
  RunDatabaseWriter(host, host.DataGrid(), job, options, writer);
}

}  // namespace tessaly
