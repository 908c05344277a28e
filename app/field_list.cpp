/*
 * Turns a semicolon-separated list of field names into data-grid column numbers. Each trimmed
 * piece is matched, ignoring ASCII case, against column 1 of the structure grid from row 1 on. The
 * matching row is the field number, and it is then mapped to the display column showing that
 * field. Pieces that match nothing are collected as written. SortFieldOf reuses the same name
 * lookup after first trying the value as a field number.
 */
#include "app/field_list.h"

#include "base/ascii_text.h"

#include "config/startup_request.h"

namespace tessaly {

namespace {

// Example: " NAME ; ;CITY" gives "NAME" and "CITY". Blank pieces are dropped, and a missing final
// ";" still yields the last piece.
std::vector<std::string_view> Pieces(std::string_view list) {
  std::vector<std::string_view> pieces;
  while (!list.empty()) {
    const std::size_t end = list.find(';');
    const std::string_view piece = TrimSpacesAndControls(list.substr(0, end));
    if (!piece.empty()) pieces.push_back(piece);
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return pieces;
}

// Returns the first matching structure row, which serves as the field number, so with duplicate
// names the earlier one wins; returns 0 when none matches.
std::int32_t FieldNamed(std::string_view name, const GridModel& structure) {
  const std::string wanted = AsciiUpper(name);
  for (std::int32_t row = 1; row < structure.RowCount(); ++row)
    if (AsciiUpper(structure.CellText(1, row, false)) == wanted) return row;
  return 0;
}

std::int32_t ColumnOfField(std::int32_t field, const DataGridModel& data) {
  for (std::int32_t column = 1; column < data.ColCount(); ++column)
    if (data.FieldNumberOfColumn(column) == field) return column;
  // When no display column shows the field, the field number itself is used as the column.
  return field;
}

}  // namespace

ConvertedFieldList ConvertFieldList(std::string_view fieldList, const GridModel& structure, const DataGridModel& data) {
  ConvertedFieldList converted;
  for (const std::string_view piece : Pieces(fieldList)) {
    const std::int32_t field = FieldNamed(piece, structure);
    if (field == 0) {
      converted.unknownNames.emplace_back(piece);
      continue;
    }
    // Example: NAME (field 1, column 1) and CITY (field 3, column 3) give "1;3;". A name listed
    // twice adds its column twice.
    converted.colList += std::to_string(ColumnOfField(field, data)) + ";";
  }
  return converted;
}

std::int32_t SortFieldOf(std::string_view sort, const GridModel& structure) {
  sort = TrimSpacesAndControls(sort);
  if (sort.empty()) return 0;
  const int number = ParseRowNumber(sort);
  // A number outside 1 to RowCount-1 is not rejected; it is looked up as a field name instead.
  if (number > 0 && number < structure.RowCount()) return number;
  return FieldNamed(sort, structure);
}

}  // namespace tessaly
