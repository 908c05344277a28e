// The spreadsheet exports as the dispatcher runs them: XLSX, Excel 2003 XML, Excel BIFF
// and Lotus 1-2-3.
#pragma once

#include "export/export_host.h"
#include "export/export_types.h"
#include "model/grid_model.h"

namespace tessaly {

void ExportToXlsx(ExportHost& host, const ExportJob& job, const GridModel& grid);
void ExportToExcelXml(ExportHost& host, const ExportJob& job, const GridModel& grid);
void ExportToBiff(ExportHost& host, const ExportJob& job, const GridModel& grid);
void ExportToLotus(ExportHost& host, const ExportJob& job, const GridModel& grid);

}  // namespace tessaly
