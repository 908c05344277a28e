// Headless use: the General Information and Table Structure of a table as plain text.
#pragma once

#include <iosfwd>

#include "model/grid_model.h"

namespace tessaly {

// Writes the grid as UTF-8 text in aligned columns, title row first.
void WriteGridAsText(const GridModel& grid, std::ostream& out);

}  // namespace tessaly
