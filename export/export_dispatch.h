// The dispatcher: maps a format key (".CSV", ".SQL", ...) to the writer of that format and
// runs it, so the Save-As flow and batch mode export the same way.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/error.h"

#include "export/export_host.h"
#include "export/export_types.h"
#include "model/grid_model.h"

namespace tessaly {

using ExportWriter = std::function<void(ExportHost& host, const ExportJob& job, const GridModel& grid)>;

struct ExportFormat {
  const char* key;         // ".CSV": also the file extension the dialog puts on the name
  const char* dialogText;  // "Comma-delimited files (*.csv)"
  ExportWriter writer;     // empty while this build has no writer for the format
  const char* missingWhy;  // why the writer is missing, for the error text
};

inline constexpr std::size_t kExportFormatCount = 17;

// The 17 formats in the order of the export dialog's list; the index is what
// LastExportedFileFormat stores.
const std::array<ExportFormat, kExportFormatCount>& ExportFormats();

// Index of the key (exact, case-sensitive); -1 when no format has it.
std::int32_t FindExportFormat(std::string_view key);

// An export the program cannot run in this build or on this machine.
class ExportNotAvailableError : public Error {
 public:
  using Error::Error;
};

// Runs the writer of `formatKey` (an unknown key exports CSV). On an error the incomplete
// output file is removed and the error passes on, so no half-written file remains that
// looks like a finished export. A cancelled export keeps the rows written so far.
void ExportToFile(ExportHost& host, const ExportJob& job, std::string_view formatKey, const GridModel& grid);

}  // namespace tessaly
