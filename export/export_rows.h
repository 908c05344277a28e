// Which rows and columns a text export writes, and the row loop the text writers share:
// the title row first, then the selected data rows that pass the row condition, progress
// after each row, and a stop when the user cancels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/grid_model.h"
#include "export/export_host.h"
#include "export/export_types.h"

namespace tessaly {

// The last grid row that holds data. The data grid shows one empty row for a table
// without records; that row is no record and is not exported.
std::int32_t LastDataRow(const ExportHost& host, const GridModel& grid);

// Column 0 of the data grid is the record-number column.
bool IsRecordNumberColumn(const GridModel& grid, std::int32_t column);

// The grid columns an export writes, in grid order: the data grid's column 0 when the
// record-number flag is set, every other column when ColList names it (or is empty).
std::vector<std::int32_t> ExportedColumns(const ExportHost& host, const GridModel& grid, const std::string& colList);

// The cell's export text; the record-number column gives "#" in the title row and the row
// number in data rows.
std::string ExportCellText(const ExportHost& host, const GridModel& grid, std::int32_t column, std::int32_t row);

struct RowRange {
  std::int32_t firstDataRow = 1;
  std::int32_t lastRow = 0;
};

// LastRow < 0 (or past the data) means the last data row; data rows start at FirstRow,
// and never before row 1.
RowRange SelectRows(const ExportHost& host, const GridModel& grid, const ExportJob& job);

// Calls write(j) for row 0 and for each data row j of the range that RowMatches accepts;
// after each row reports ShowProgress(j + 1, lastRow + 1) and stops when the host is
// cancelled. Returns false when it stopped early.
bool ForEachExportedRow(const ExportHost& host, const RowRange& range, const std::string& expression,
                        const std::function<void(std::int32_t row)>& write);

}  // namespace tessaly
