/*
 * Runs each spreadsheet export by building its format's writer from the host's regional settings
 * and handing it to the shared RunWriter, after checking the column count against that writer's
 * limit. The format string only names the format in the ColumnLimitError.
 */
#include "export/spreadsheet_export.h"

#include "export/biff_writer.h"
#include "export/excel_xml_writer.h"
#include "export/export_limits.h"
#include "export/export_rows.h"
#include "export/lotus_writer.h"
#include "export/xlsx_writer.h"

namespace tessaly {

namespace {

// A selection wider than the sheet fails before the file is made: cutting columns off
// would lose data without a word.
void RunSheetWriter(ExportHost& host, const ExportJob& job, const GridModel& grid, FormatWriter& writer,
                    const char* format) {
  // Counts the columns the job exports (its colList through ExportedColumns), not the grid's. E.g.
  // 300 selected columns against a limit of 256 throw before RunWriter is reached.
  const auto columns = static_cast<std::int32_t>(ExportedColumns(host, grid, job.colList).size());
  if (columns > writer.MaxColumns()) throw ColumnLimitError(format, columns, writer.MaxColumns());
  writer.keyGenerator = "Tessaly";
  RunWriter(host, grid, job, writer);
}

}  // namespace

void ExportToXlsx(ExportHost& host, const ExportJob& job, const GridModel& grid) {
  XlsxWriter writer(host.RegionalSettings());
  RunSheetWriter(host, job, grid, writer, "XLSX");
}

void ExportToExcelXml(ExportHost& host, const ExportJob& job, const GridModel& grid) {
  ExcelXmlWriter writer(host.RegionalSettings());
  RunSheetWriter(host, job, grid, writer, "XMLS");
}

void ExportToBiff(ExportHost& host, const ExportJob& job, const GridModel& grid) {
  BiffWriter writer(host.RegionalSettings());
  RunSheetWriter(host, job, grid, writer, "XLW");
}

void ExportToLotus(ExportHost& host, const ExportJob& job, const GridModel& grid) {
  LotusWriter writer(host.RegionalSettings());
  RunSheetWriter(host, job, grid, writer, "WK1");
}

}  // namespace tessaly
