/*
 * Drives a FormatWriter through one export of a grid in a fixed order. It begins the export, opens
 * the file stream and writes the header, dimensions and column widths. It then writes one row per
 * accepted grid row, closes the file and ends the export. The writer's fields pick the columns,
 * the row range and the record number. Its callbacks supply the cell values of data grids, filter
 * rows and report progress. ExportGrid runs EndExport whether writing succeeds or fails, and
 * passes on the first error.
 */
#include "export/export_grid.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tessaly {

namespace {

// The grid columns among the first `columnCount` that the export writes, in grid order.
std::vector<std::int32_t> SelectedColumns(const FormatWriter& exporter, std::int32_t columnCount) {
  std::vector<std::int32_t> columns;
  for (std::int32_t n = 0; n < columnCount; ++n) {
    // Column 0 is written only with IncludeRecordNumber set, even when ColList selects it.
    if (n == 0 && !exporter.IncludeRecordNumber) continue;
    if (ColumnSelected(exporter.ColList, n)) columns.push_back(n);
  }
  return columns;
}

struct RowSpan {
  std::int32_t first = 0;
  std::int32_t last = 0;
};

// A LastRow past the grid is cut to the grid's last row: there is nothing to read there.
RowSpan RowsToExport(const FormatWriter& exporter, const GridModel& grid) {
  const std::int32_t gridLast = grid.RowCount() - 1;
  RowSpan span;
  span.first = std::max(exporter.FirstRow, 0);
  // A LastRow of zero or less means up to the end: with 10 grid rows, LastRow 0 or 20 both give
  // last 9, and LastRow 5 gives 5.
  span.last = (exporter.LastRow <= 0 || exporter.LastRow > gridLast) ? gridLast : exporter.LastRow;
  return span;
}

bool RowAccepted(FormatWriter& exporter, std::int32_t row) {
  if (!exporter.OnValidRow) return true;
  bool accept = true;
  exporter.OnValidRow(exporter, row, exporter.RowExpression, accept);
  return accept;
}

void WriteRow(const GridModel& grid, FormatWriter& exporter, const std::vector<std::int32_t>& columns,
              std::int32_t gridRow, std::int32_t writtenRow) {
  // Any grid that is not a data grid is read as text and written as left-aligned text cells.
  const bool stringGrid = grid.Kind() != GridKind::Data;
  std::string value;
  exporter.WriteRowStart();
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const std::int32_t n = columns[k];
    ExportCellKind ct = ExportCellKind::Text;
    CellAlignment alignment = CellAlignment::Left;
    value.clear();
    if (stringGrid) {
      value = grid.CellText(n, gridRow, true);
    } else if (exporter.OnGetCellString) {
      exporter.OnGetCellString(grid, gridRow, n, ct, value, alignment);
    }
    exporter.WriteData(ct, writtenRow, static_cast<std::int32_t>(k), value, alignment);
  }
  exporter.WriteRowEnd();
}

// Everything inside the protected block, up to the last row.
void WriteGrid(const GridModel& grid, FormatWriter& exporter) {
  exporter.CreateFileStream(exporter.FileName);
  exporter.WriteFileBegin();
  // Columns past the writer's MaxColumns are never read, and a negative count becomes 0.
  const std::int32_t columnCount = std::max(std::min(grid.ColCount(), exporter.MaxColumns()), 0);
  exporter.WriteDimensions(grid.RowCount(), columnCount);
  const std::vector<std::int32_t> columns = SelectedColumns(exporter, columnCount);
  for (std::size_t k = 0; k < columns.size(); ++k)
    exporter.WriteColumnWidth(static_cast<std::int32_t>(k), grid.ColWidth(columns[k]) / 4);

  const RowSpan span = RowsToExport(exporter, grid);
  std::int32_t written = 0;
  for (std::int32_t j = 0; j <= span.last; ++j) {
    // Row 0 is written even when FirstRow is later, while rows 1 through FirstRow - 1 are skipped.
    if (j != 0 && j < span.first) continue;
    if (!RowAccepted(exporter, j)) continue;
    // written counts the rows already output, so with MaxRows 3, four rows (0 to 3) are written
    // before the break.
    if (exporter.MaxRows() < written) break;
    WriteRow(grid, exporter, columns, j, written);
    // Progress counts grid rows, not written rows: j + 1 out of span.last + 1.
    if (exporter.OnProgress) exporter.OnProgress(grid, j + 1, span.last + 1);
    ++written;
  }
}

void EndExportQuietly(FormatWriter& exporter) noexcept {
  try {
    exporter.EndExport();
  } catch (...) {
    // The caller is already handling the first error.
  }
}

}  // namespace

void ExportGrid(const GridModel* grid, FormatWriter* exporter) {
  if (grid == nullptr || exporter == nullptr) return;
  ExportGrid(*grid, *exporter);
}

void ExportGrid(const GridModel& grid, FormatWriter& exporter) {
  exporter.BeginExport();
  try {
    WriteGrid(grid, exporter);
  } catch (...) {
    // Both calls here swallow their own errors, so the error that is rethrown is the one from
    // writing.
    exporter.CloseFileQuietly();
    EndExportQuietly(exporter);
    throw;
  }
  // A write error found while closing is reported too, after EndExport has run.
  try {
    // CloseFile runs outside the first try block, so a failed close still runs EndExport and its
    // error is rethrown.
    exporter.CloseFile();
  } catch (...) {
    EndExportQuietly(exporter);
    throw;
  }
  exporter.EndExport();
}

}  // namespace tessaly
