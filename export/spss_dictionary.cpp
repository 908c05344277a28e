/*
 * Builds one SPSS variable per exported column, with the title in row 0 as label, a name derived
 * from it and cut to eight characters, and a kind with its print format. Data grids take the kind
 * from the column's field definition. Other grids become strings as wide as their longest cell
 * text.
 */
#include "export/spss_dictionary.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "base/ascii_text.h"
#include "export/export_rows.h"
#include "export/sql_types.h"
#include "export/unique_names.h"
#include "reader/table_format.h"

namespace tessaly {

namespace {

constexpr std::array<const char*, 13> kReservedWords = {"ALL", "AND", "BY",  "EQ", "GE", "GT",  "LE",
                                                        "LT",  "NE",  "NOT", "OR", "TO", "WITH"};

bool IsNameCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // Only ASCII bytes count, and std::isalnum gets the byte as unsigned char; any byte of 0x80 or
  // above becomes "_" in SpssNameOf.
  return byte < 0x80 && (std::isalnum(byte) || c == '_' || c == '.' || c == '$' || c == '#' || c == '@');
}

bool IsIntegerType(int typeCode) {
  return typeCode == field_type::ShortInteger || typeCode == field_type::Integer ||
         typeCode == field_type::UnsignedShortInteger || typeCode == field_type::UnsignedInteger ||
         typeCode == field_type::LargeInteger || typeCode == field_type::UnsignedLargeInteger;
}

void SetFormat(SpssVariable& v, SpssValueKind kind, std::int32_t type, std::int32_t width, std::int32_t decimals) {
  v.kind = kind;
  // Width 0 marks a number or date, for which Segments() gives one 8-byte segment.
  v.width = 0;
  v.formatType = type;
  v.formatWidth = width;
  v.formatDecimals = decimals;
}

void SetString(SpssVariable& v, std::int32_t width) {
  v.kind = SpssValueKind::Text;
  // Widths are clamped to 1 through 255, so a String field of size 300 (301 with the extra byte)
  // still becomes 255.
  v.width = std::clamp(width, 1, kSpssMaxStringWidth);
  v.formatType = 1;
  v.formatWidth = v.width;
  v.formatDecimals = 0;
}

// The longest text of a column among the grid's rows (structure and general grids are small).
std::int32_t LongestText(const ExportHost& host, const GridModel& grid, std::int32_t column) {
  std::size_t longest = 1;
  // Row 0 holds the titles, so the scan starts at row 1; the starting value of 1 makes an empty
  // column a one-byte string.
  for (std::int32_t row = 1; row < grid.RowCount(); ++row)
    longest = std::max(longest, ExportCellText(host, grid, column, row).size());
  return static_cast<std::int32_t>(std::min<std::size_t>(longest, kSpssMaxStringWidth));
}

void SetKind(SpssVariable& v, const ExportHost& host, const GridModel& grid, std::int32_t column) {
  if (grid.Kind() != GridKind::Data) return SetString(v, LongestText(host, grid, column));
  // Column 0 of a data grid is a number with format F, width 10, no decimals.
  if (column == 0) return SetFormat(v, SpssValueKind::Number, 5, 10, 0);
  const FieldDefinition* field = host.FieldOfColumn(column);
  if (field == nullptr) return SetString(v, 1);
  switch (field->fieldType) {
    case field_type::Date: return SetFormat(v, SpssValueKind::Date, 20, 11, 0);
    case field_type::Time: return SetFormat(v, SpssValueKind::Time, 21, 8, 0);
    case field_type::TimeStamp: return SetFormat(v, SpssValueKind::DateTime, 22, 20, 0);
    case field_type::String: return SetString(v, field->size + 1);  // a full string reads one longer
    default: break;
  }
  // Double fields are read as raw bytes, which are no number.
  if (!host.IsNumericColumn(column) || ColumnKindOf(*field) == 17) return SetString(v, kSpssMaxStringWidth);
  if (IsIntegerType(field->fieldType)) return SetFormat(v, SpssValueKind::Number, 5, 20, 0);
  // Decimals come from the field, 4 when it has none, at most 16; e.g. 2 decimals give width 40
  // with 2 decimals.
  const std::int32_t decimals = std::min<std::int32_t>(field->decimals > 0 ? field->decimals : 4, 16);
  SetFormat(v, SpssValueKind::Number, 5, 40, decimals);
}

}  // namespace

std::string SpssNameOf(const std::string& title) {
  std::string name;
  for (const char c : title) name += IsNameCharacter(c) ? AsciiUpper(c) : '_';
  // A name not starting with a letter gets "V" in front, e.g. "1st" becomes "V1ST" and an empty
  // title "V".
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name.front()))) name = "V" + name;
  while (name.size() > 1 && name.back() == '.') name.back() = '_';
  for (const char* word : kReservedWords)
    if (name == word) name += '_';
  return name;
}

std::vector<SpssVariable> SpssVariablesOf(const ExportHost& host, const GridModel& grid,
                                          const std::vector<std::int32_t>& columns) {
  std::vector<SpssVariable> variables;
  UniqueNames names(8, true);
  for (const std::int32_t column : columns) {
    SpssVariable v;
    v.label = ExportCellText(host, grid, column, 0).substr(0, 255);
    // SpssNameOf never returns an empty name, so name.back() on the next line always has a
    // character.
    std::string name = SpssNameOf(v.label).substr(0, 8);
    while (name.back() == '.') name.back() = '_';  // cutting can leave a "." at the end
    v.name = names.Take(name);
    SetKind(v, host, grid, column);
    variables.push_back(std::move(v));
  }
  return variables;
}

}  // namespace tessaly
