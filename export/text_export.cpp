// Fixed-width text: each value padded with spaces to its grid column's width in pixels
// div 4; a longer value is written whole and pushes the following columns right.
#include <algorithm>

#include "export/code_page_output.h"
#include "export/export_rows.h"
#include "export/text_writers.h"

namespace tessaly {

void ExportToText(ExportHost& host, const ExportJob& job, const GridModel& grid) {
  const ExportCodePage codePage = host.CodePage();
  ExportTextFile file(job.fileName, codePage);
  if (host.Config().addHeaderToExport) file.WriteLine(host.Config().headerToExport);
  const std::vector<std::int32_t> columns = ExportedColumns(host, grid, job.colList);
  ForEachExportedRow(host, SelectRows(host, grid, job), job.rowExpression, [&](std::int32_t row) {
    std::string text;
    for (const std::int32_t column : columns) {
      // Padded in characters before conversion, so multi-byte encodings keep the columns.
      std::string value = RepresentableText(ExportCellText(host, grid, column, row), codePage);
      const auto width = static_cast<std::size_t>(std::max(grid.ColWidth(column) / 4, 0));
      if (value.size() < width) value.append(width - value.size(), ' ');
      text += value;
    }
    file.WriteLine(file.Line().Value(text));
    return true;
  });
  file.Close();
}

}  // namespace tessaly
