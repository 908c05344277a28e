/*
 * Measures one grid column through the caller's TextWidth: the first line of the title in row 0
 * and of the data rows below it. The widest data text plus padding is raised to the minimum and
 * cut to the maximum. Only then does the title widen the result, so a maximum never cuts the
 * title.
 */
#include "model/column_widths.h"

#include <algorithm>

namespace tessaly {

std::string_view FirstLine(std::string_view text) {
  const auto end = text.find_first_of("\r\n");
  return end == std::string_view::npos ? text : text.substr(0, end);
}

std::int32_t FittedColumnWidth(const GridModel& grid, std::int32_t column, const TextWidth& width,
                               const ColumnFit& fit) {
  const std::int32_t rows = grid.RowCount();
  // With 101 grid rows and sampleRows 50, rows 1 to 50 are measured; with -1, rows 1 to 100 are.
  const std::int32_t lastRow = fit.sampleRows < 0 ? rows - 1 : std::min(rows - 1, fit.sampleRows);
  std::int32_t widest = 0;
  for (std::int32_t row = 1; row <= lastRow; ++row)
    widest = std::max(widest, width(std::string(FirstLine(grid.CellText(column, row, false))), false));
  std::int32_t fitted = std::max(widest + fit.padding, fit.minimum);
  if (fit.maximum > 0) fitted = std::min(fitted, fit.maximum);
  const std::string title(FirstLine(grid.CellText(column, 0, false)));
  if (!title.empty()) {
    // With titleTwice, a title measuring 60 counts as 120, before padding and titleExtra are
    // added.
    const std::int32_t titleWidth = width(title, true) * (fit.titleTwice ? 2 : 1);
    fitted = std::max(fitted, titleWidth + fit.padding + fit.titleExtra);
  }
  return fitted;
}

}  // namespace tessaly
