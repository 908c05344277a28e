/*
 * GridModel keeps a width per column for every grid, while TextGridModel stores its texts as one
 * row-major vector of columns_ strings per row, so the row count is derived from the vector's size
 * and SetText grows it on demand.
 */
#include "model/grid_model.h"

namespace tessaly {

bool GridModel::RightAligned(std::int32_t column, std::int32_t) const { return column == 0; }

std::int32_t GridModel::ColWidth(std::int32_t column) const {
  // An out-of-range column or an unset or non-positive width gives the default of 64.
  if (column < 0 || static_cast<std::size_t>(column) >= widths_.size() ||
      widths_[static_cast<std::size_t>(column)] <= 0)
    return kDefaultColumnWidth;
  return widths_[static_cast<std::size_t>(column)];
}

void GridModel::SetColWidth(std::int32_t column, std::int32_t width) {
  if (column < 0) return;
  // Setting column 5 on an empty list grows it to six entries, the new ones 0, which ColWidth
  // reads as the default.
  if (widths_.size() <= static_cast<std::size_t>(column)) widths_.resize(static_cast<std::size_t>(column) + 1, 0);
  widths_[static_cast<std::size_t>(column)] = width;
}

std::string TextGridModel::CellText(std::int32_t column, std::int32_t row, bool) const {
  if (column < 0 || column >= columns_ || row < 0 || row >= RowCount()) return {};
  return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column)];
}

bool TextGridModel::RightAligned(std::int32_t column, std::int32_t row) const {
  if (kind_ == GridKind::Structure) return column == 0 || column == 3;
  return GridModel::RightAligned(column, row);
}

bool TextGridModel::IsBooleanCell(std::int32_t column, std::int32_t row) const {
  constexpr std::int32_t kRequiredColumn = 4;
  return kind_ == GridKind::Structure && column == kRequiredColumn && row > 0 && CellText(column, row, false) == "True";
}

void TextGridModel::SetRowCount(std::int32_t rows) {
  cells_.resize(static_cast<std::size_t>(rows < 0 ? 0 : rows) * static_cast<std::size_t>(columns_));
}

void TextGridModel::SetText(std::int32_t column, std::int32_t row, std::string text) {
  if (column < 0 || column >= columns_ || row < 0) return;
  // Writing past the last row adds rows up to it; a negative row or an out-of-range column is
  // ignored.
  if (row >= RowCount()) SetRowCount(row + 1);
  cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column)] =
      std::move(text);
}

}  // namespace tessaly
