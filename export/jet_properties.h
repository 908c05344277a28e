// The design properties Access keeps for a table in the LvProp field of its catalog row:
// here the Yes/No display of Boolean columns (DisplayControl 106 = check box, Format
// "Yes/No").
#pragma once

#include <string>
#include <vector>

#include "export/jet_table.h"

namespace tessaly {

// The properties blob ("MR2" and its chunks) for the table's columns; empty when no
// column has properties.
std::string BooleanProperties(const std::vector<JetColumn>& columns);

}  // namespace tessaly
