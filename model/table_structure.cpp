/*
 * Builds and fills the Table Structure grid. MakeTableStructureGrid creates a ten-column grid with
 * the column titles in row 0 and fixed widths for some columns. FillTableStructure then resizes
 * that grid to one row per field definition the reader holds, leaving row 0 for the titles. The
 * text helpers turn a definition's size, scale and compression level into cell text.
 * TypeImageIndex picks a type image from the field type and subtype.
 */
#include "model/table_structure.h"

#include "reader/table_reader.h"

namespace tessaly {

std::string LengthText(const FieldDefinition& def) {
  std::string text = std::to_string(def.size);
  if (def.scale != 0) text += "(" + std::to_string(def.scale) + ")";
  return text;
}

std::string CompressionText(int level) {
  // Level 0 leaves the Compression cell blank. Other levels show the number, with a note only for
  // 1, 6 and 9, so level 4 gives "4".
  if (level == 0) return {};
  std::string text = std::to_string(level);
  if (level == 1) text += " (best speed)";
  if (level == 6) text += " (default)";
  if (level == 9) text += " (best size)";
  return text;
}

TextGridModel MakeTableStructureGrid() {
  TextGridModel grid(GridKind::Structure, 10);
  grid.SetRowCount(1);
  for (std::int32_t column = 0; column < 10; ++column) grid.SetText(column, 0, structure_labels::kTitles[column]);
  grid.SetColWidth(1, 160);
  grid.SetColWidth(2, 120);
  for (std::int32_t column = 5; column <= 9; ++column) grid.SetColWidth(column, 100);
  return grid;
}

void FillTableStructure(TextGridModel& grid, const TableReader& reader) {
  const auto& defs = reader.FieldDefs();
  // The extra row keeps row 0 for the titles. With no field definitions only the title row
  // remains.
  grid.SetRowCount(static_cast<std::int32_t>(defs.size()) + 1);
  for (std::size_t i = 0; i < defs.size(); ++i) {
    const FieldDefinition& def = defs[i];
    // Rows count from 1, so the first definition lands in row 1 and column 0 shows its 1-based
    // position.
    const auto row = static_cast<std::int32_t>(i + 1);
    grid.SetText(0, row, std::to_string(row));
    grid.SetText(1, row, def.name);
    grid.SetText(2, row, FieldTypeName(def.fieldType, SubtypePosition(def.subType)));
    grid.SetText(3, row, LengthText(def));
    // Any nonzero required byte shows "True"; zero leaves the cell blank.
    grid.SetText(4, row, def.required != 0 ? structure_labels::kTrue : "");
    grid.SetText(5, row, CompressionText(def.compression));
    grid.SetText(6, row, def.defaultValue);
    grid.SetText(7, row, def.minValue);
    grid.SetText(8, row, def.maxValue);
    grid.SetText(9, row, def.description);
  }
}

int TypeImageIndex(const FieldDefinition& def) {
  // The tests run in order and the first match wins. An auto-increment field gets 7 whatever its
  // type, and a Float with the money subtype gets 5 before the general numeric test could give 8.
  if (IsAutoIncField(def)) return 7;
  if (def.fieldType == field_type::Float && SubtypePosition(def.subType) == kSubtypeMoney) return 5;
  if (def.fieldType == field_type::ShortInteger || def.fieldType == field_type::UnsignedShortInteger) return 4;
  if (IsNumericFieldType(def.fieldType)) return 8;
  if (def.fieldType == field_type::Boolean) return 9;
  if (IsDateFieldType(def.fieldType)) return 1;
  return 0;
}

}  // namespace tessaly
