// "Copy to clipboard": every row and column of a grid as delimited text, unconverted.
#include "export/export_rows.h"
#include "export/text_writers.h"

namespace tessaly {

// Empty cells still get their delimiter but no quote pair, so every line keeps one field per
// column. A zero delimiter or separator character means none is written.
std::string ClipboardText(const ExportHost& host, const GridModel& grid) {
  const Settings& config = host.Config();
  std::string text;
  if (config.addHeaderToExport) text += config.headerToExport + "\r\n";
  const std::int32_t lastRow = LastDataRow(host, grid);
  for (std::int32_t row = 0; row <= lastRow; ++row) {
    for (std::int32_t column = 0; column < grid.ColCount(); ++column) {
      if (column > 0 && config.csvDelimiter != 0) text += config.csvDelimiter;
      const std::string value =
          (IsRecordNumberColumn(grid, column) && row > 0) ? std::to_string(row) : host.ExportText(grid, column, row);
      if (value.empty()) continue;
      if (config.csvSeparator != 0)
        text += config.csvSeparator + value + config.csvSeparator;
      else
        text += value;
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace tessaly
