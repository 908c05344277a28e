// The row loop of the component writers: feeds one grid, row by row and cell by cell,
// into a FormatWriter whose properties are already set.
#pragma once

#include "model/grid_model.h"
#include "export/format_writer.h"

namespace tessaly {

// Runs one export: BeginExport, then the output file, dimensions, column widths and the
// selected rows; CloseFile and EndExport run whatever happens, and an error then passes on
// to the caller (a failed export keeps what was written). Does nothing when either is
// missing.
//
// Rows: 0 (the titles) and FirstRow..LastRow (LastRow 0 or less, or past the grid, means
// the grid's last row), each offered to OnValidRow; writing stops before the count of
// written rows exceeds MaxRows. Columns: at most MaxColumns grid columns are looked at;
// column 0 only with IncludeRecordNumber, and with a ColList only the columns it names.
// Cells of the general and structure grids are written as they are: text, left aligned.
void ExportGrid(const GridModel* grid, FormatWriter* exporter);
void ExportGrid(const GridModel& grid, FormatWriter& exporter);

}  // namespace tessaly
