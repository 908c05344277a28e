// The field list of a batch export ("NAME;CITY") turned into the grid columns the writers
// take ("1;3;"), and the sort field of an export-settings file turned into a field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/data_grid.h"
#include "model/grid_model.h"

namespace tessaly {

struct ConvertedFieldList {
  std::string colList;                    // display column numbers, each followed by ";"
  std::vector<std::string> unknownNames;  // pieces that name no field, as written
};

// Each piece (split at ";", trimmed) is matched, ignoring case, against the field names of
// the structure grid's column 1; a match adds the field's column in the data grid's
// current display order.
ConvertedFieldList ConvertFieldList(std::string_view fieldList, const GridModel& structure, const DataGridModel& data);

// The field a sort value names: a 1-based field number or a field name (any case);
// 0 when it names none.
std::int32_t SortFieldOf(std::string_view sort, const GridModel& structure);

}  // namespace tessaly
