// The Data Grid: one row per kept record, read from the record window's row store when a
// cell is asked for; nothing is copied.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/grid_model.h"
#include "model/locale.h"
#include "reader/record_window.h"

namespace tessaly {

namespace data_grid_texts {
inline constexpr const char* kTrue = "True";
inline constexpr const char* kFalse = "False";
inline constexpr const char* kError = "#error#";
}  // namespace data_grid_texts

// How the data grid's texts are produced: the display code page and the CR LF option.
struct CellTextOptions {
  bool oemCodePage = false;              // table text is OEM and shown converted to ANSI
  bool convertCrLf = false;              // replace every CR LF pair of a text
  std::string crLfReplacement = "\r\n";  // empty or a single NUL removes the pairs
};

class DataGridModel : public GridModel {
 public:
  DataGridModel(const RecordWindow& page, const Locale& locale) : page_(page), locale_(locale) {}

  GridKind Kind() const override { return GridKind::Data; }
  // Row 0 holds the titles; a table without records still shows one empty row.
  std::int32_t RowCount() const override;
  std::int32_t ColCount() const override;
  std::string CellText(std::int32_t column, std::int32_t row, bool raw) const override;
  bool RightAligned(std::int32_t column, std::int32_t row) const override;
  bool IsBooleanCell(std::int32_t column, std::int32_t row) const override {
    return row > 0 && IsBooleanColumn(column);
  }

  // The table's field shown in grid column `column` through the display order; nullptr
  // for column 0 and beyond the last field.
  const FieldDefinition* FieldOfColumn(std::int32_t column) const;
  // 1-based field number of the grid column, 0 when there is none.
  std::int32_t FieldNumberOfColumn(std::int32_t column) const;
  // Display order: starts as 1..F at every load; a dragged column moves its field.
  void ResetColumnOrder();
  void MoveColumn(std::int32_t from, std::int32_t to);

  void SetTextOptions(CellTextOptions options) { options_ = std::move(options); }
  const CellTextOptions& TextOptions() const { return options_; }

  bool IsBooleanColumn(std::int32_t column) const;
  // The value of a data cell is Null (a row beyond the records counts as Null); an empty
  // string or blob is not.
  bool IsNullCell(std::int32_t column, std::int32_t row) const;
  bool IsNumericColumn(std::int32_t column) const;  // type codes 5-8, 12-14, 18, 19
  bool IsDateColumn(std::int32_t column) const;     // type codes 2, 10, 11
  bool IsBlobColumn(std::int32_t column) const;
  // Row r of the grid is marked (deleted or damaged record).
  RowState RowStatus(std::int32_t row) const;

  // Widths at load: column 0 fits the record numbers; each field column is widened to its
  // size in characters (blobs count as 10) when that is wider than the default.
  void SetWidthsForTable(std::int32_t characterWidth);

 private:
  const RecordWindow& page_;
  const Locale& locale_;
  std::vector<std::int32_t> order_;  // field numbers in display order
  CellTextOptions options_;
};

// Text of a decoded value, exact so that it reads back as the same value: a double as the
// shortest text that reads back as it, a currency (BCD) as its exact decimal, both with the
// locale's decimal separator; Booleans as "True"/"False"; dates and times in the locale's
// format, with the milliseconds when there are any.
std::string ValueText(const Variant& value, const Locale& locale);
// ValueText as a field of the type code shows it: a Time field always as a time of day
// ("00:00:00" at midnight), a Time Stamp always with its date.
std::string FieldValueText(const Variant& value, int fieldType, const Locale& locale);
// The shortest text that reads back as the same double ("0.1", "1.7976931348623157E308").
std::string ShortestFloatText(double value, char decimalSeparator);
// printf's "%.15g" with an upper-case exponent: the general format of computed numbers.
std::string GeneralFloatText(double value, char decimalSeparator);
// A count of ten-thousandths as exact decimal text without trailing fraction zeros:
// 99999999999999999 gives "9999999999999.9999", 50000 gives "5".
std::string CurrencyText(std::int64_t tenThousandths, char decimalSeparator);
// The "[MEMO]", "[GRAPHIC]" or "[BLOB]" marker of a blob field; lower case for Null.
std::string BlobMarker(int subtype, bool isNull);
// Memo and formatted-memo subtypes: their blobs hold table text.
inline bool IsMemoSubtype(int subtype) { return subtype == 22 || subtype == 24 || subtype == 33; }
// Every CR LF pair replaced once by `replacement`; an empty or NUL replacement removes them.
std::string ReplaceCrLf(const std::string& text, const std::string& replacement);

}  // namespace tessaly
