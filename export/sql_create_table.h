// The CREATE TABLE statement of the loaded table for the columns an export selects.
#pragma once

#include <string>
#include <vector>

#include "export/export_host.h"

namespace tessaly {

// Data grid columns that become SQL columns: 1 to the last field column (the record
// number is never part of SQL), those the column list names when it is not empty.
std::vector<std::int32_t> SqlColumns(const ExportHost& host, const std::string& colList);

// The column's name as written into SQL: its title, quoted as the dialect needs.
std::string SqlColumnName(const ExportHost& host, std::int32_t column);

// "CREATE TABLE" (PostgreSQL and My SQL: "CREATE TABLE IF NOT EXISTS"), the schema prefix,
// the quoted table name and " (", then one line per column (CR LF, three spaces, name, one
// space, type), separated by commas, and ");".
std::string BuildCreateTable(const ExportHost& host, const std::string& colList);

}  // namespace tessaly
