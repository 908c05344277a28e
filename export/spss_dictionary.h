// The variables of an SPSS system file for the exported columns: names SPSS accepts, the
// full titles as labels, numbers, dates and strings by the kind of each column.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/export_host.h"
#include "model/grid_model.h"

namespace tessaly {

enum class SpssValueKind { Number, Date, Time, DateTime, Text };

struct SpssVariable {
  std::string name;   // at most 8 characters, upper case, unique
  std::string label;  // the column title
  SpssValueKind kind = SpssValueKind::Text;
  std::int32_t width = 0;       // bytes of a string; 0 for numbers and dates
  std::int32_t formatType = 1;  // A 1, F 5, DATE 20, TIME 21, DATETIME 22
  std::int32_t formatWidth = 8;
  std::int32_t formatDecimals = 0;

  // 8-byte segments the variable takes in a case.
  std::int32_t Segments() const { return width == 0 ? 1 : (width + 7) / 8; }
  std::int32_t Format() const { return (formatType << 16) | (formatWidth << 8) | formatDecimals; }
};

inline constexpr std::int32_t kSpssMaxStringWidth = 255;

// A name SPSS accepts for a title: letters, digits and _ . $ # @ only, starting with a
// letter, not ending with ".", upper case and no reserved word; not yet cut or unique.
std::string SpssNameOf(const std::string& title);

// One variable per exported column, named uniquely.
std::vector<SpssVariable> SpssVariablesOf(const ExportHost& host, const GridModel& grid,
                                          const std::vector<std::int32_t>& columns);

}  // namespace tessaly
