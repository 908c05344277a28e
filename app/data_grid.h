// The Data Grid: one row per kept record, read from the record window's row store when a
// cell is asked for; nothing is copied.
#pragma once

#include <cstdint>
#include <string>

#include "app/grid_model.h"
#include "app/locale.h"
#include "reader/db_page.h"

namespace tessaly {

namespace data_grid_texts {
inline constexpr const char* kTrue = "True";
inline constexpr const char* kFalse = "False";
inline constexpr const char* kError = "#error#";
}  // namespace data_grid_texts

class DataGridModel : public GridModel {
 public:
  DataGridModel(const TDBPage& page, const Locale& locale) : page_(page), locale_(locale) {}

  GridKind Kind() const override { return GridKind::Data; }
  // Row 0 holds the titles; a table without records still shows one empty row.
  std::int32_t RowCount() const override;
  std::int32_t ColCount() const override;
  std::string CellText(std::int32_t column, std::int32_t row, bool raw) const override;
  bool RightAligned(std::int32_t column, std::int32_t row) const override;

  bool IsBooleanColumn(std::int32_t column) const;
  bool IsBlobColumn(std::int32_t column) const;
  // Row r of the grid is marked (deleted or damaged record).
  TVxIRowStatus RowStatus(std::int32_t row) const;

  // Widths at load: column 0 fits the record numbers; each field column is widened to its
  // size in characters (blobs count as 10) when that is wider than the default.
  void SetWidthsForTable(std::int32_t characterWidth);

 private:
  const TDBISAMFieldDef* FieldOfColumn(std::int32_t column) const;

  const TDBPage& page_;
  const Locale& locale_;
};

// Text of a decoded value: numbers in the general format with 15 significant digits and the
// locale's decimal separator, Booleans as "True"/"False", dates in the locale's format.
std::string ValueText(const Variant& value, const Locale& locale);
// The "[MEMO]", "[GRAPHIC]" or "[BLOB]" marker of a blob field; lower case for Null.
std::string BlobMarker(int subtype, bool isNull);

}  // namespace tessaly
