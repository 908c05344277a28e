// The Table Structure page: one row per field with its type, size, constraints and
// compression, as a ten-column text grid.
#pragma once

#include <cstdint>
#include <string>

#include "model/grid_model.h"
#include "reader/table_format.h"

namespace tessaly {

class TableReader;

namespace structure_labels {
inline constexpr const char* kTitles[10] = {"",        "FieldName", "Type",    "Length",     "Required", "Compression",
                                            "Default", "Minimum",   "Maximum", "Description"};
inline constexpr const char* kTrue = "True";
}  // namespace structure_labels

TextGridModel MakeTableStructureGrid();
void FillTableStructure(TextGridModel& grid, const TableReader& reader);

// "10(2)" for size 10 and scale 2; the size alone when the scale is 0.
std::string LengthText(const FieldDefinition& def);
// The index of the type image shown before the type name: AutoInc 7, Currency 5, short
// integers 4, other numbers 8, Boolean 9, dates and times 1, anything else 0.
int TypeImageIndex(const FieldDefinition& def);

// "" for level 0, "6 (default)", "1 (best speed)", "9 (best size)", or the level alone.
std::string CompressionText(int level);

}  // namespace tessaly
