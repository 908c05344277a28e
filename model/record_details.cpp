/*
 * Presents one data-grid row transposed: details row r reads data column r, taking the title from
 * the data grid's row 0 and the value from the chosen row.
 */
#include "model/record_details.h"

namespace tessaly {

namespace {
constexpr const char* kTitles[2] = {"Field", "Value"};
}

std::string RecordDetailsGrid::CellText(std::int32_t column, std::int32_t row, bool raw) const {
  if (row == 0) return column == 0 || column == 1 ? kTitles[column] : "";
  // The data grid takes the column first, so this grid's row is passed as its column.
  if (column == 0) return data_.CellText(row, 0, raw);
  if (column == 1) return data_.CellText(row, row_, raw);
  return {};
}

// The rows take the classes of the fields they show.
bool RecordDetailsGrid::RightAligned(std::int32_t column, std::int32_t row) const {
  return column == 1 && row > 0 && data_.IsNumericColumn(row);
}

bool RecordDetailsGrid::IsBooleanCell(std::int32_t column, std::int32_t row) const {
  return column == 1 && row > 0 && data_.IsBooleanColumn(row);
}

}  // namespace tessaly
