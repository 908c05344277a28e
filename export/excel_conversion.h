// The ".XLS" format: where the Windows program drives Excel, the workbook is written by
// the XLSX writer and converted to Excel 97-2003 by LibreOffice running headless.
#pragma once

#include <string>

#include "export/export_host.h"
#include "export/export_types.h"
#include "model/grid_model.h"

namespace tessaly {

// True when LibreOffice's soffice is installed; without it the format is not offered.
bool ExcelConversionAvailable();

// Converts `from` with `soffice --headless --convert-to <filter>` into the file `to`
// (replaced), with a profile of its own so that a running LibreOffice is not disturbed.
// Throws naming the reason when LibreOffice gives no file.
void ConvertWithLibreOffice(const std::string& from, const std::string& filter, const std::string& to);

// The dispatcher's ".XLS" entry: at most 65,536 rows and 256 columns, as the format holds.
void ExportToExcel(ExportHost& host, const ExportJob& job, const GridModel& grid);

}  // namespace tessaly
