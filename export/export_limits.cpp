/*
 * Builds the messages of ExportLimitError for rows and columns beyond what a format holds.
 * GroupedNumber writes the counts in groups of three digits.
 */
#include "export/export_limits.h"

namespace tessaly {

std::string GroupedNumber(std::int64_t value) {
  // Works on the digits of the magnitude and inserts a comma every three places from the right,
  // then puts the sign back. For 1234567, commas go before index 4 and then index 1, giving
  // "1,234,567".
  std::string digits = std::to_string(value < 0 ? -value : value);
  for (std::ptrdiff_t at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), ",");
  return value < 0 ? "-" + digits : digits;
}

ExportLimitError RowLimitError(const std::string& format, std::int32_t writtenRows) {
  // The title row is one of the written rows, so 65,536 written rows are 65,535 records. Zero
  // written rows give zero records, not -1.
  const std::int32_t records = writtenRows > 0 ? writtenRows - 1 : 0;
  return ExportLimitError("Export to " + format + " stopped after " + GroupedNumber(writtenRows) +
                          " rows (the title row and " + GroupedNumber(records) + " records): a " + format +
                          " sheet holds no more rows, and the rest of the table was not written, so the export failed "
                          "and its file was removed. Export fewer rows (a row range or a row condition) or choose "
                          "another format.");
}

ExportLimitError ColumnLimitError(const std::string& format, std::int32_t columns, std::int32_t maxColumns) {
  return ExportLimitError("Export to " + format + " is not possible: " + GroupedNumber(columns) +
                          " columns are selected and a " + format + " sheet holds at most " +
                          GroupedNumber(maxColumns) + ". Choose fewer columns. Nothing was written.");
}

}  // namespace tessaly
