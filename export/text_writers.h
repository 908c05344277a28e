// The exports the main window writes itself: delimited text, fixed-width text, HTML, the
// XML data packet with its stylesheet, JSON, and the text of "Copy to clipboard". Each walks
// one grid through the host's cell texts and writes in the export code page.
#pragma once

#include <string>

#include "export/export_host.h"
#include "export/export_types.h"
#include "model/grid_model.h"

namespace tessaly {

void ExportToCSV(ExportHost& host, const ExportJob& job, const GridModel& grid);
void ExportToText(ExportHost& host, const ExportJob& job, const GridModel& grid);
void ExportToHTML(ExportHost& host, const ExportJob& job, const GridModel& grid);
void ExportToXML(ExportHost& host, const ExportJob& job, const GridModel& grid);
void ExportToJSON(ExportHost& host, const ExportJob& job, const GridModel& grid);

// Every row and column of the grid as delimited text, without code page conversion.
std::string ClipboardText(const ExportHost& host, const GridModel& grid);

// The stylesheet written beside every XML export.
extern const char* const kXmlStylesheet;

}  // namespace tessaly
