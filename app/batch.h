// What the program does without a window: print a table's information, or run one export.
#pragma once

#include <iosfwd>

#include "config/command_line.h"
#include "model/locale.h"
#include "model/settings.h"

namespace tessaly {

// Prints the General Information and Table Structure of the request's table. Returns the
// process exit code: 0, or 1 after writing the error to `err`.
int RunTableInfo(const ParsedCommandLine& parsed, const Locale& locale, std::ostream& out, std::ostream& err);

// Where a batch export reports progress: a line rewritten in place on a terminal.
struct BatchProgress {
  std::ostream* out = nullptr;  // none: no progress shown
};

// Runs the batch export of the request with the settings of this run (already adjusted by
// the command line); the table is put first in the Recent list. Errors go to `err`.
// Returns the process exit code: 0 when the file was written, else 1.
int RunBatchExport(const ParsedCommandLine& parsed, Settings& settings, const Locale& locale, std::ostream& err,
                   BatchProgress progress = {});

}  // namespace tessaly
