// The row test over the loaded table: the data grid's fields (in display order) and their
// values as the expression engine's record fields, and the export's row test built on it.
#pragma once

#include <cstdint>
#include <string>

#include "export/export_host.h"
#include "expr/row_filter.h"
#include "model/locale.h"
#include "model/table_document.h"

namespace tessaly {

// Field i is data grid column i + 1; record r is grid row r (1-based).
class TableRecordFields : public RecordFields {
 public:
  explicit TableRecordFields(TableDocument& table) : table_(table) {}

  int FieldCount() const override;
  std::string FieldName(int i) const override;
  Variant FieldValue(std::int64_t record, int i) const override;

 private:
  TableDocument& table_;
};

// A row test that keeps one compiled filter per expression text, so a whole export
// compiles its condition once. Field names are read when an expression is first seen:
// make a new row test after another table is loaded or the columns are reordered.
ExportHost::RowTest MakeTableRowTest(TableDocument& table, const Locale& locale);

}  // namespace tessaly
