/*
 * Turns the exported data rows into INSERT statements written to a SqlLineSink. The table name,
 * column list and literal style are set up once. Each row then becomes one value line of literals.
 * In single-row mode every line gets its own INSERT head; in multirow mode one head covers all
 * lines, and the previous line is held back until its trailing comma or semicolon is known.
 */
#include "export/sql_inserts.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "export/export_rows.h"
#include "export/sql_create_table.h"
#include "export/sql_literals.h"
#include "export/sql_names.h"
#include "model/table_document.h"

namespace tessaly {

namespace {

std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += ", ";
    out += parts[i];
  }
  return out;
}

}  // namespace

void SqlTextSink::WriteLine(std::string_view text) {
  text_ += text;
  text_ += "\r\n";
}

void WriteInserts(const ExportHost& host, SqlLineSink& sink, const ExportJob& job, bool multirow) {
  const GridModel& grid = host.DataGrid();
  const Settings& settings = host.Config();
  RowRange range = SelectRows(host, grid, job);
  range.titleRow = false;
  // An empty range writes nothing, not even an INSERT head.
  if (range.lastRow < range.firstDataRow) return;

  const std::vector<std::int32_t> columns = SqlColumns(host, job.colList);
  std::vector<std::string> names;
  std::vector<SqlColumnInfo> infos;
  for (const std::int32_t column : columns) {
    names.push_back(SqlColumnName(host, column));
    infos.push_back(SqlColumnInfoOf(host.FieldOfColumn(column)));
  }
  const SqlLiteralStyle style{settings.sqlFormat, settings.csvSeparator, &host.RegionalSettings()};
  const std::string table = SchemaPrefix(settings) + QuoteName(host.TableName(), settings);
  const std::string into = "INSERT INTO " + table;
  const std::string columnList = "  (" + Joined(names) + ")";
  auto writeHead = [&] {
    sink.WriteLine(into);
    sink.WriteLine(columnList);
    sink.WriteLine("VALUES");
  };

  // In multirow mode a value line ends with "," unless no row follows; the line waits
  // until the next row is known.
  std::optional<std::string> pending;
  ForEachExportedRow(host, range, job.rowExpression, [&](std::int32_t row) {
    std::string line = "  (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i > 0) line += ", ";
      // A Null cell is written as NULL whatever the column type; only the other cells go through
      // ValueLiteral.
      line += host.IsNullCell(columns[i], row) ? kSqlNull
                                               : ValueLiteral(host.ExportText(grid, columns[i], row), infos[i], style);
    }
    line += ')';
    if (!multirow) {
      writeHead();
      sink.WriteLine(line + ";");
    } else {
      // For rows A, B and C: A writes the head and waits; B writes "A," and waits; C writes "B,"
      // and waits; after the loop, "C;" ends the statement.
      if (pending)
        sink.WriteLine(*pending + ",");
      else
        writeHead();
      pending = std::move(line);
    }
    // Rows 999, 1999 and so on let the file sink hand its buffer to the system.
    if (row % 1000 == 999) sink.Checkpoint();
    return true;
  });
  if (pending) sink.WriteLine(*pending + ";");
}

}  // namespace tessaly
