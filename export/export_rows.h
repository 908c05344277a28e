// The one export row loop that every writer goes through, and the rules it applies: which
// rows (the title row, then the data rows of the range that pass the row condition) and
// which columns an export writes, and how a format writer is driven over them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "export/export_host.h"
#include "export/export_types.h"
#include "export/format_writer.h"
#include "model/grid_model.h"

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

// The rows one export visits: the title row 0 (unless left out), then the data rows
// firstDataRow..lastRow.
struct RowRange {
  std::int32_t firstDataRow = 1;
  std::int32_t lastRow = 0;
  bool titleRow = true;
};

// The job's rows of the grid: lastRow < 0 (or past the data) means the last data row; data
// rows start at firstRow, and never before row 1.
RowRange SelectRows(const ExportHost& host, const GridModel& grid, const ExportJob& job);

// The row loop. Calls write(j) for the title row and for each data row j of the range that
// the row condition accepts; after each written row reports progress (j + 1 of
// lastRow + 1, or j of lastRow without the title row). Stops when write returns false or
// the host is cancelled; returns false when it stopped early.
bool ForEachExportedRow(const ExportHost& host, const RowRange& range, const std::string& expression,
                        const std::function<bool(std::int32_t row)>& write);

// Runs one export through a format writer: BeginExport, the output file, dimensions,
// column widths and the rows of the loop, cell by cell as ExportHost::CellOf gives them;
// at most MaxColumns columns, and no row once MaxRows rows are written (the first row left
// out goes to the writer's RowLimitReached). CloseFile and
// EndExport run whatever happens; an error then passes on to the caller, the first one
// winning (a failed export keeps what was written).
void RunWriter(const ExportHost& host, const GridModel& grid, const ExportJob& job, FormatWriter& writer);

}  // namespace tessaly
