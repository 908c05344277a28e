/*
 * Copies the job's file name, column list, row condition and row range onto a component writer,
 * and routes its cell, progress and row-filter callbacks to the host, so the writer pulls each
 * cell from the host while it exports.
 */
#include "export/connect_to_host.h"

#include "export/export_rows.h"

namespace tessaly {

void ConnectToHost(FormatWriter& exporter, const ExportHost& host, const ExportJob& job, const GridModel& grid) {
  exporter.FileName = job.fileName;
  exporter.ColList = job.colList;
  exporter.RowExpression = job.rowExpression;
  exporter.FirstRow = job.firstRow;
  exporter.LastRow = job.lastRow;
  exporter.IncludeRecordNumber = host.includeRecordNumber;

  exporter.OnGetCellString = [&host](const GridModel& sender, std::int32_t row, std::int32_t column, ExportCellKind& ct,
                                     std::string& value, CellAlignment& alignment) {
    host.GetCellString(sender, row, column, ct, value, alignment);
  };
  exporter.OnProgress = [&host](const GridModel&, std::int32_t position, std::int32_t totalSize) {
    host.ShowProgress(position, totalSize);
  };
  // Computed once, before the export runs, and captured by value, so every OnValidRow call
  // compares against the same bound.
  const std::int32_t lastDataRow = LastDataRow(host, grid);
  exporter.OnValidRow = [&host, lastDataRow](FormatWriter&, std::int32_t row, const std::string& expression,
                                             bool& accept) {
    accept = row <= lastDataRow && host.RowMatches(row, expression);
  };
}

}  // namespace tessaly
