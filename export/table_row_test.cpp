/*
 * Maps the expression engine's 0-based field index and 1-based record number onto grid column i +
 * 1 and page row record - 1. It also wraps RowFilter in a closure whose shared state caches one
 * compiled filter per expression.
 */
#include "export/table_row_test.h"

#include <map>
#include <memory>

namespace tessaly {

// Grid column 0 is not a field, so a grid of 5 columns gives 4 fields.
int TableRecordFields::FieldCount() const { return table_.Data().ColCount() - 1; }

std::string TableRecordFields::FieldName(int i) const {
  const FieldDefinition* def = table_.Data().FieldOfColumn(i + 1);
  return def != nullptr ? def->name : std::string();
}

Variant TableRecordFields::FieldValue(std::int64_t record, int i) const {
  const std::int32_t field = table_.Data().FieldNumberOfColumn(i + 1);
  // A column with no field number, or a record outside 1..INT32_MAX, yields Null rather than a
  // narrowed row index.
  if (field < 1 || record < 1 || record > INT32_MAX) return Variant::Null();
  return table_.Page().rows.GetCellValue(field - 1, static_cast<std::int32_t>(record - 1));
}

ExportHost::RowTest MakeTableRowTest(TableDocument& table, const Locale& locale) {
  struct State {
    State(TableDocument& document, const Locale& regional) : fields(document), locale(regional) {}
    TableRecordFields fields;
    Locale locale;
    std::map<std::string, std::unique_ptr<RowFilter>> filters;
  };
  auto state = std::make_shared<State>(table, locale);
  return [state](std::int32_t row, const std::string& expression) {
    // Row 0 or an empty expression passes without compiling anything.
    if (row == 0 || expression.empty()) return true;
    auto& filter = state->filters[expression];
    if (!filter) filter = std::make_unique<RowFilter>(expression, state->fields, state->locale);
    return filter->Matches(row);
  };
}

}  // namespace tessaly
