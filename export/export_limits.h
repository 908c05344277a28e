// The error of an export that reached the most rows its format holds: the rows after it
// were not written, so the export failed rather than leave a file that looks complete.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace tessaly {

class ExportLimitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "Export to XLW stopped after 65,536 rows (the title row and 65,535 records): ..."
ExportLimitError RowLimitError(const std::string& format, std::int32_t writtenRows);
// A selection of more columns than the format holds; nothing has been written yet.
ExportLimitError ColumnLimitError(const std::string& format, std::int32_t columns, std::int32_t maxColumns);

// 65536 as "65,536".
std::string GroupedNumber(std::int64_t value);

}  // namespace tessaly
