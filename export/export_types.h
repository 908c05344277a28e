// What travels between the grids and the writers: the kind and alignment of each cell and
// the part of a grid one export covers.
#pragma once

#include <cstdint>
#include <string>

#include "reader/cell.h"

namespace tessaly {

// Kind code of an exported value. The grids produce Integer, Float and Text; the binary
// writers turn an empty value into Empty.
enum class ExportCellKind : std::uint8_t {
  Empty = 0,
  Integer = 1,
  Float = 2,
  Text = 3,
  DateTime = 4,
  Date = 5,
  Number = 6,
  Time = 7,
};

// Whether the cells of date columns reach a writer as text or with a date kind.
enum class DateCells : std::uint8_t { AsText, Typed };

// One cell as a writer receives it.
struct ExportCell {
  ExportCellKind kind = ExportCellKind::Text;
  std::string text;
  CellAlignment alignment = CellAlignment::Left;
};

// One export request as the dispatcher receives it.
struct ExportJob {
  std::string fileName;
  std::string colList;         // "1;3;4;" or empty for every column
  std::string rowExpression;   // row condition, empty for every row
  std::int32_t firstRow = -1;  // -1: not given
  std::int32_t lastRow = -1;   // -1: not given
};

// Grid column n is exported when the list is empty or ";n;" occurs in ";" + list.
bool ColumnSelected(const std::string& colList, std::int32_t column);

}  // namespace tessaly
