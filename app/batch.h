// What the program does without a window: print a table's information, or run one export.
#pragma once

#include <iosfwd>

#include "app/command_line.h"
#include "app/locale.h"

namespace tessaly {

// Prints the General Information and Table Structure of the request's table. Returns the
// process exit code: 0, or 1 after writing the error to `err`.
int RunTableInfo(const ParsedCommandLine& parsed, const Locale& locale, std::ostream& out, std::ostream& err);

// Runs the batch export of the request. Returns the process exit code.
int RunBatchExport(const ParsedCommandLine& parsed, const Locale& locale, std::ostream& err);

}  // namespace tessaly
