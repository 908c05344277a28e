#include "export/export_rows.h"

#include <algorithm>

#include "model/table_document.h"

namespace tessaly {

std::int32_t LastDataRow(const ExportHost& host, const GridModel& grid) {
  if (grid.Kind() == GridKind::Data) return host.Table().Page().Rows.Count();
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
  range.lastRow = (job.lastRow < 0 || job.lastRow > last) ? last : job.lastRow;
  range.firstDataRow = std::max(job.firstRow, 1);
  return range;
}

bool ForEachExportedRow(const ExportHost& host, const RowRange& range, const std::string& expression,
                        const std::function<void(std::int32_t row)>& write) {
  for (std::int32_t j = 0; j <= range.lastRow; j = (j == 0 ? range.firstDataRow : j + 1)) {
    if (j != 0 && !host.RowMatches(j, expression)) continue;
    write(j);
    host.ShowProgress(j + 1, range.lastRow + 1);
    if (host.Cancelled()) return false;
  }
  return true;
}

}  // namespace tessaly
