// The dispatcher's entries of the dBase, SPSS and PDF writers.
#pragma once

#include "export/export_host.h"
#include "export/export_types.h"
#include "model/grid_model.h"

namespace tessaly {

// Always the data grid, whatever grid was chosen: a dBase table holds records.
void ExportToDBF(ExportHost& host, const ExportJob& job, const GridModel& grid);
void ExportToSPSS(ExportHost& host, const ExportJob& job, const GridModel& grid);
void ExportToPDF(ExportHost& host, const ExportJob& job, const GridModel& grid);

}  // namespace tessaly
