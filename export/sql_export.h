// The "SQL-scripts" export formats: a file with the header comment, the CREATE TABLE
// statement when it is asked for, and the INSERT statements, in the export code page.
#pragma once

#include "export/export_host.h"
#include "export/export_types.h"
#include "model/grid_model.h"

namespace tessaly {

// The statement that tells the client the script's encoding (PostgreSQL's client_encoding,
// My SQL's SET NAMES), so that it loads as written whatever the client's default; empty
// where the dialect or the code page has none.
std::string ClientEncodingStatement(SqlDialect dialect, ExportCodePage codePage);

// Writes the file of `job` (replacing an existing one), never with a byte-order mark: the
// client-encoding statement when there is one, the header comment line (or an empty line), CREATE TABLE and an empty
// line when createTableSQL is set, then the INSERT statements, one per row or, with `multirow`, one for all rows.
void ExportToSQL(ExportHost& host, const ExportJob& job, bool multirow);

// The dispatcher's writers of ".SQL" (single-row) and ".MSQL" (multirow); SQL always
// covers the data grid, whatever grid is given.
void ExportToSqlScript(ExportHost& host, const ExportJob& job, const GridModel& grid);
void ExportToMultirowSqlScript(ExportHost& host, const ExportJob& job, const GridModel& grid);

}  // namespace tessaly
