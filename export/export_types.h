// What travels between the grids and the writers: the kind and alignment of each cell and
// the part of a grid one export covers.
#pragma once

#include <cstdint>
#include <string>

namespace tessaly {

// Kind code of an exported value. The grids produce ctInteger, ctFloat and ctText; the
// binary writers turn an empty value into ctEmpty.
enum TCellType : std::uint8_t {
  ctEmpty = 0,
  ctInteger = 1,
  ctFloat = 2,
  ctText = 3,
  ctDateTime = 4,
  ctDate = 5,
  ctNumber = 6,
  ctTime = 7,
};

enum class TAlignment : std::uint8_t { Left = 0, Right = 1, Centre = 2 };

// One export request as the dispatcher receives it.
struct ExportJob {
  std::string fileName;
  std::string colList;        // "1;3;4;" or empty for every column
  std::string rowExpression;  // row condition, empty for every row
  std::int32_t firstRow = -1; // -1: not given
  std::int32_t lastRow = -1;  // -1: not given
};

// Grid column n is exported when the list is empty or ";n;" occurs in ";" + list.
bool ColumnSelected(const std::string& colList, std::int32_t column);

}  // namespace tessaly
