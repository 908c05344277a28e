// Record details: one record of the data grid turned on its side, one row per field
// (column 0 the field's title, column 1 its text), read from the data grid when asked.
#pragma once

#include <cstdint>
#include <string>

#include "model/data_grid.h"

namespace tessaly {

class RecordDetailsGrid : public GridModel {
 public:
  // `row` is the data grid's row (1 = the first record); the grid must outlive this.
  RecordDetailsGrid(const DataGridModel& data, std::int32_t row) : data_(data), row_(row) {}

  GridKind Kind() const override { return GridKind::Record; }
  std::int32_t RowCount() const override { return data_.ColCount(); }
  std::int32_t ColCount() const override { return 2; }
  std::string CellText(std::int32_t column, std::int32_t row, bool raw) const override;
  bool RightAligned(std::int32_t column, std::int32_t row) const override;
  bool IsBooleanCell(std::int32_t column, std::int32_t row) const override;

 private:
  const DataGridModel& data_;
  std::int32_t row_;
};

}  // namespace tessaly
