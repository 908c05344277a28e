// Wiring of a component writer to the main window's side of the export, the way the
// dispatcher sets up every writer that runs through ExportGrid.
#pragma once

#include "model/grid_model.h"
#include "export/format_writer.h"
#include "export/export_host.h"
#include "export/export_types.h"

namespace tessaly {

// Sets FileName, ColList, RowExpression, FirstRow and LastRow from the job and
// IncludeRecordNumber from the host's record-number flag, and connects OnGetCellString,
// OnProgress and OnValidRow to the host. The host must outlive the writer's export.
// KeyGenerator is left to the caller, since only some formats write it.
//
// `grid` is the grid that will be exported: the empty row the data grid shows for a table
// without records is no record, so the row filter refuses it, as the text exports skip it.
void ConnectToHost(FormatWriter& exporter, const ExportHost& host, const ExportJob& job, const GridModel& grid);

}  // namespace tessaly
