/*
 * Turns an ExportJob into the rows and columns of one grid and drives writers over them.
 * SelectRows fixes the row range and ExportedColumns the column list. ForEachExportedRow visits
 * the title row, then each data row that passes the host's row test, and reports progress.
 * RunWriter places that loop inside the FormatWriter call order, from BeginExport to CloseFile and
 * EndExport, and on an error tidies up before rethrowing.
 */
#include "export/export_rows.h"

#include <algorithm>

#include "model/table_document.h"

namespace tessaly {

std::int32_t LastDataRow(const ExportHost& host, const GridModel& grid) {
  // For the data grid the count comes from the table's page rows, not from the grid's own rows, so
  // the placeholder row of an empty table is left out. With 0 records the last row is 0, which is
  // the title alone.
  if (grid.Kind() == GridKind::Data) return host.Table().Page().rows.Count();
  return std::max(grid.RowCount() - 1, 0);
}

bool IsRecordNumberColumn(const GridModel& grid, std::int32_t column) {
  return column == 0 && grid.Kind() == GridKind::Data;
}

std::vector<std::int32_t> ExportedColumns(const ExportHost& host, const GridModel& grid, const std::string& colList) {
  std::vector<std::int32_t> columns;
  for (std::int32_t n = 0; n < grid.ColCount(); ++n) {
    const bool selected = IsRecordNumberColumn(grid, n) ? host.includeRecordNumber : ColumnSelected(colList, n);
    if (selected) columns.push_back(n);
  }
  return columns;
}

std::string ExportCellText(const ExportHost& host, const GridModel& grid, std::int32_t column, std::int32_t row) {
  if (IsRecordNumberColumn(grid, column)) return row == 0 ? "#" : std::to_string(row);
  return host.ExportText(grid, column, row);
}

RowRange SelectRows(const ExportHost& host, const GridModel& grid, const ExportJob& job) {
  RowRange range;
  const std::int32_t last = LastDataRow(host, grid);
  // A lastRow of -1, or one past the data, takes the last row, and a firstRow of -1 or 0 becomes
  // 1. A firstRow past lastRow leaves only the title row.
  range.lastRow = (job.lastRow < 0 || job.lastRow > last) ? last : job.lastRow;
  range.firstDataRow = std::max(job.firstRow, 1);
  return range;
}

bool ForEachExportedRow(const ExportHost& host, const RowRange& range, const std::string& expression,
                        const std::function<bool(std::int32_t row)>& write) {
  const std::int32_t titleRows = range.titleRow ? 1 : 0;
  const std::int32_t first = range.titleRow ? 0 : range.firstDataRow;
  // After row 0 the step jumps straight to firstDataRow. With firstDataRow 5 the loop visits 0, 5,
  // 6 and onwards.
  for (std::int32_t j = first; j <= range.lastRow; j = (j == 0 ? range.firstDataRow : j + 1)) {
    if (j != 0 && !host.RowMatches(j, expression)) continue;
    if (!write(j)) return false;
    host.ShowProgress(j + titleRows, range.lastRow + titleRows);
    if (host.Cancelled()) return false;
  }
  return true;
}

namespace {

void WriteRow(const ExportHost& host, const GridModel& grid, FormatWriter& writer,
              const std::vector<std::int32_t>& columns, std::int32_t gridRow, std::int32_t writtenRow) {
  writer.WriteRowStart();
  const DateCells dates = writer.DateCellKinds();
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const ExportCell cell = host.CellOf(grid, columns[k], gridRow, dates);
    writer.WriteData(cell.kind, writtenRow, static_cast<std::int32_t>(k), cell.text, cell.alignment);
  }
  writer.WriteRowEnd();
}

// Everything between creating the file and closing it.
void WriteFileContent(const ExportHost& host, const GridModel& grid, const ExportJob& job, FormatWriter& writer) {
  writer.CreateFileStream(job.fileName);
  writer.WriteFileBegin();
  std::vector<std::int32_t> columns = ExportedColumns(host, grid, job.colList);
  const auto maxColumns = static_cast<std::size_t>(std::max(writer.MaxColumns(), 0));
  // A negative MaxColumns counts as 0. Surplus columns are cut from the end of the list without
  // any error.
  if (columns.size() > maxColumns) columns.resize(maxColumns);
  const RowRange range = SelectRows(host, grid, job);
  writer.WriteDimensions(range.lastRow + 1, static_cast<std::int32_t>(columns.size()));
  for (std::size_t k = 0; k < columns.size(); ++k)
    writer.WriteColumnWidth(static_cast<std::int32_t>(k), grid.ColWidth(columns[k]) / 4);

  std::int32_t written = 0;
  ForEachExportedRow(host, range, job.rowExpression, [&](std::int32_t row) {
    if (writer.MaxRows() < written) {
      // The writer decides, by returning or by throwing, whether a shorter file is accepted or the
      // export fails. Returning false ends the loop either way.
      writer.RowLimitReached(written);
      return false;
    }
    WriteRow(host, grid, writer, columns, row, written++);
    return true;
  });
}

void EndExportQuietly(FormatWriter& writer) noexcept {
  try {
    writer.EndExport();
  } catch (...) {
    // The caller is already handling the first error.
  }
}

}  // namespace

void RunWriter(const ExportHost& host, const GridModel& grid, const ExportJob& job, FormatWriter& writer) {
  writer.BeginExport();
  try {
    WriteFileContent(host, grid, job, writer);
  } catch (...) {
    // Runs inside the catch block, so CloseFile sees the pending exception and drops the file.
    // Neither clean-up call throws, so the original error is the one rethrown.
    writer.CloseFileQuietly();
    EndExportQuietly(writer);
    throw;
  }
  // A write error found while closing is reported too, after EndExport has run.
  try {
    writer.CloseFile();
  } catch (...) {
    EndExportQuietly(writer);
    throw;
  }
  writer.EndExport();
}

}  // namespace tessaly
