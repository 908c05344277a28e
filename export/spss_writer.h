// The SPSS system file writer (.sav): the dictionary of the exported columns, then one
// compressed case per exported data row; the case count is that of the cases written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/export_host.h"
#include "export/export_types.h"
#include "export/spss_dictionary.h"
#include "model/grid_model.h"

namespace tessaly {

// The file's header, dictionary and dictionary end for these variables; the case count is
// written as -1 (unknown) and set when the cases are done.
std::string SpssDictionary(const std::vector<SpssVariable>& variables, std::int32_t characterCode);

// Offset of the case count in the header.
inline constexpr std::uint64_t kSpssCaseCountOffset = 80;

// Writes the grid's exported columns and rows (the title row gives the variable names and
// labels, not a case).
void WriteSpssFile(const ExportHost& host, const GridModel& grid, const ExportJob& job);

}  // namespace tessaly
