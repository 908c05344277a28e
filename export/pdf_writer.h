// The PDF listing: one block of lines per exported row, cells at their columns with grey
// rules between them, the title row in bold, standard Type 1 fonts, no compression. Pages
// are written as they fill; a row is never split between pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/buffered_file_writer.h"
#include "export/export_host.h"
#include "export/export_types.h"
#include "export/pdf_text.h"
#include "model/grid_model.h"

namespace tessaly {

struct PdfPageSize {
  double width = 612;
  double height = 792;
};

// Letter when the columns fit it, the larger 808 x 1115 page when they fit that, else a
// page as wide as the columns. Throws when no PDF page is that wide.
PdfPageSize PdfPageSizeFor(double columnsRight);

inline constexpr double kPdfRowHeight = 20;
inline constexpr double kPdfTopMargin = 20;
inline constexpr double kPdfBottomMargin = 12;

// Lines of text one row may have on a page of this height.
std::size_t PdfMaxLinesPerRow(double pageHeight, double lineHeight);

// Writes the grid's exported columns: the title row (always) and the data rows of the job.
void WritePdfFile(const ExportHost& host, const GridModel& grid, const ExportJob& job);

// The font of the listing: the custom grid font when the settings use one, else Arial 8.
PdfTextStyle PdfStyleFor(const ExportHost& host);

}  // namespace tessaly
