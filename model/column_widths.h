// Column widths measured from the texts a grid shows: wide enough for the title and a
// typical value, within limits. The caller measures (the window with its font).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "model/grid_model.h"

namespace tessaly {

// Width in pixels of a text as drawn; `title` is true for the (bold) title row.
using TextWidth = std::function<std::int32_t(const std::string& text, bool title)>;

struct ColumnFit {
  std::int32_t padding = 0;     // added to the widest text (cell margins)
  std::int32_t titleExtra = 0;  // added to the title's width (room for the sort arrow)
  std::int32_t minimum = 20;
  std::int32_t maximum = 0;      // 0: none; a long value is then cut, never the title
  std::int32_t sampleRows = -1;  // rows measured after the title; -1: every row
  bool titleTwice = false;       // autofit counts the title twice its width
};

// The width that shows the title and the widest measured value of `column` (first lines
// only, as cells are drawn).
std::int32_t FittedColumnWidth(const GridModel& grid, std::int32_t column, const TextWidth& width,
                               const ColumnFit& fit);

// The text up to the first line break: only the first line of a cell is drawn.
std::string_view FirstLine(std::string_view text);

}  // namespace tessaly
