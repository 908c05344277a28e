/*
 * Builds the CREATE TABLE statement for the columns an export selects. SqlColumns narrows the
 * exported data grid columns down to real fields, SqlColumnName quotes each column title, and
 * BuildCreateTable joins the names with their SQL types.
 */
#include "export/sql_create_table.h"

#include "export/export_rows.h"
#include "export/sql_names.h"
#include "export/sql_types.h"

namespace tessaly {

std::vector<std::int32_t> SqlColumns(const ExportHost& host, const std::string& colList) {
  // Only the table's fields: never the record number, never a column past the last field.
  std::vector<std::int32_t> columns;
  const GridModel& grid = host.DataGrid();
  for (const std::int32_t column : ExportedColumns(host, grid, colList))
    if (!IsRecordNumberColumn(grid, column) && host.FieldOfColumn(column) != nullptr) columns.push_back(column);
  return columns;
}

std::string SqlColumnName(const ExportHost& host, std::int32_t column) {
  // Row 0 holds the column titles.
  return QuoteName(host.DataGrid().CellText(column, 0, false), host.Config());
}

std::string BuildCreateTable(const ExportHost& host, const std::string& colList) {
  const Settings& settings = host.Config();
  const bool ifNotExists = settings.sqlFormat == SqlDialect::PostgreSql || settings.sqlFormat == SqlDialect::MySql;
  std::string sql = ifNotExists ? "CREATE TABLE IF NOT EXISTS" : "CREATE TABLE";
  sql += " " + SchemaPrefix(settings) + QuoteName(host.TableName(), settings) + " (";
  bool first = true;
  for (const std::int32_t column : SqlColumns(host, colList)) {
    // The comma goes before every column except the first, so none trails before ");".
    if (!first) sql += ",";
    first = false;
    sql +=
        "\r\n   " + SqlColumnName(host, column) + " " + SqlColumnType(*host.FieldOfColumn(column), settings.sqlFormat);
  }
  return sql + ");";
}

}  // namespace tessaly
