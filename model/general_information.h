// The General Information page: the table header's values as a two-column text grid.
#pragma once

#include <cstdint>

#include "model/grid_model.h"
#include "model/locale.h"
#include "reader/table_reader.h"

namespace tessaly {

namespace general_labels {
inline constexpr const char* kTitles[2] = {"Name", "Value"};
// Rows 1 to 20, in order.
inline constexpr const char* kRows[20] = {"Version Number",
                                          "Record Size",
                                          "File Signature",
                                          "Next free record",
                                          "Next ending record",
                                          "Last record ID",
                                          "Last used AutoInc value",
                                          "Record Count",
                                          "Field Count",
                                          "BLOB field count",
                                          "BLOB block size",
                                          "Last BLOB signature",
                                          "Index page size",
                                          "Last updated",
                                          "Description",
                                          "Protection",
                                          "Digest",
                                          "Locale ID",
                                          "User version",
                                          "Load time"};
inline constexpr std::int32_t kLoadTimeRow = 20;
}  // namespace general_labels

// An empty General Information grid: 21 rows, labels in column 0.
TextGridModel MakeGeneralInformationGrid();

// Fills column 1 from the reader's header (the load time is set separately).
void FillGeneralInformation(TextGridModel& grid, const TableReader& reader, const Locale& locale);
void SetLoadTime(TextGridModel& grid, std::int64_t milliseconds);

// "0x" followed by upper-case hexadecimal digits, first byte first.
std::string HexText(const std::uint8_t* bytes, std::size_t length);
// "ANSI Standard", an English language name, or "unknown".
std::string LocaleText(std::int32_t localeId);

}  // namespace tessaly
