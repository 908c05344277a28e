/*
 * Maps format keys to writer functions and runs one export under guards. ExportFormats builds the
 * 17-entry table once, and the .XLS entry gets a writer only if soffice was found at that moment.
 * ExportToFile looks up the key and refuses a format that has no writer. It then checks the files
 * the format writes against the open table's files. Last, it runs the writer inside an
 * IncompleteOutput, which deletes the target when the writer throws after creating or changing it.
 */
#include "export/export_dispatch.h"

#include <filesystem>
#include <system_error>

#include "export/access_writer.h"
#include "export/binary_exports.h"
#include "export/excel_conversion.h"
#include "export/odbc_writer.h"
#include "export/spreadsheet_export.h"
#include "export/sql_export.h"
#include "export/table_file_guard.h"
#include "export/text_writers.h"
#include "model/table_document.h"

namespace tessaly {

namespace {

// Reordering these entries changes which format a stored index names.
std::array<ExportFormat, kExportFormatCount> MakeFormats() {
  return {{
      {".CSV", "Comma-delimited files (*.csv)", ExportToCSV, nullptr},
      {".TXT", "Text files (*.txt)", ExportToText, nullptr},
      {".HTM", "HTML pages (*.htm)", ExportToHTML, nullptr},
      {".XML", "XML files (*.xml)", ExportToXML, nullptr},
      {".XLW", "MS Excel spreadsheets (*.xlw)", ExportToBiff, nullptr},
      {".XLS", "MS Excel workbooks (*.xls)", ExcelConversionAvailable() ? ExportWriter(ExportToExcel) : ExportWriter(),
       "LibreOffice (soffice), which converts the workbook, is not installed"},
      {".SAV", "SPSS format (*.sav)", ExportToSPSS, nullptr},
      {".SQL", "SQL-scripts (*.sql)", ExportToSqlScript, nullptr},
      {".MSQL", "SQL-scripts, multirow (*.msql)", ExportToMultirowSqlScript, nullptr},
      {".MDB", "MS Access (*.mdb)", ExportToAccess, nullptr},
      {".ADO", "ADO data source", ExportToODBC, nullptr},
      {".WK1", "Lotus 1-2-3 spreadsheet (*.wk1)", ExportToLotus, nullptr},
      {".PDF", "Acrobat Reader (*.pdf)", ExportToPDF, nullptr},
      {".DBF", "dBase table (*.dbf)", ExportToDBF, nullptr},
      {".XMLS", "Excel XML spreadsheets (*.xmls)", ExportToExcelXml, nullptr},
      {".JSON", "JSON file to transmit data", ExportToJSON, nullptr},
      {".XLSX", "MS Excel Open XML spreadsheets (*.xlsx)", ExportToXlsx, nullptr},
  }};
}

// Removes the output of a failed export, but only when the export got as far as creating
// or truncating it: a target that could not be opened (read-only, say) is left as it was.
class IncompleteOutput {
 public:
  explicit IncompleteOutput(std::string path) : path_(std::move(path)) {
    // An empty path means no file is guarded, and the destructor then removes nothing.
    if (path_.empty()) return;
    std::error_code ec;
    existed_ = std::filesystem::is_regular_file(path_, ec);
    // The size and modification time of an existing target are kept, so a later check can tell
    // whether the export changed it.
    if (existed_) {
      size_ = std::filesystem::file_size(path_, ec);
      written_ = std::filesystem::last_write_time(path_, ec);
    }
  }
  ~IncompleteOutput() {
    // Reaching the destructor without Finished means the writer threw; even then, the file is
    // removed only if the export touched it.
    if (finished_ || path_.empty() || !TouchedByExport()) return;
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  IncompleteOutput(const IncompleteOutput&) = delete;
  IncompleteOutput& operator=(const IncompleteOutput&) = delete;
  void Finished() { finished_ = true; }

 private:
  bool TouchedByExport() const {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path_, ec)) return false;
    // A file that was absent at the start and exists now was created by the export.
    if (!existed_) return true;
    const auto size = std::filesystem::file_size(path_, ec);
    const auto written = std::filesystem::last_write_time(path_, ec);
    // A change in size or time counts as touched, and so does an error while reading either.
    return ec || size != size_ || written != written_;
  }

  std::string path_;
  bool existed_ = false;
  std::uintmax_t size_ = 0;
  std::filesystem::file_time_type written_{};
  bool finished_ = false;
};

// Only a file the export itself creates may be removed: an ODBC connection string is no
// file, an Access file that exists is extended (its writer restores it after an error),
// and a path that names a directory or device is never deleted.
bool IsPlainFileTarget(std::string_view key, const std::string& fileName) {
  if (key == ".ADO") return false;
  std::error_code ec;
  if (key == ".MDB" && std::filesystem::exists(fileName, ec)) return false;
  const auto status = std::filesystem::symlink_status(fileName, ec);
  // When the status cannot be read, or the path does not exist yet, it counts as a plain file.
  // symlink_status looks at a link itself, so a link is never counted as one.
  return ec || status.type() == std::filesystem::file_type::not_found ||
         status.type() == std::filesystem::file_type::regular;
}

}  // namespace

const std::array<ExportFormat, kExportFormatCount>& ExportFormats() {
  // The table is built on the first call, so ExcelConversionAvailable is asked only once per
  // process.
  static const std::array<ExportFormat, kExportFormatCount> formats = MakeFormats();
  return formats;
}

std::int32_t FindExportFormat(std::string_view key) {
  const auto& formats = ExportFormats();
  for (std::size_t i = 0; i < formats.size(); ++i)
    if (key == formats[i].key) return static_cast<std::int32_t>(i);
  return -1;
}

void ExportToFile(ExportHost& host, const ExportJob& job, std::string_view formatKey, const GridModel& grid) {
  const std::int32_t found = FindExportFormat(formatKey);
  // An unknown key gives -1 and falls back to entry 0, the CSV writer.
  const ExportFormat& format = ExportFormats()[static_cast<std::size_t>(found < 0 ? 0 : found)];
  if (!format.writer) {
    // format.key + 1 skips the leading dot, so ".XLS" appears as "XLS".
    throw ExportNotAvailableError(std::string("Export to ") + (format.key + 1) +
                                  " is not available: " + format.missingWhy + ". Nothing was written.");
  }
  // An ADO target is a connection rather than files, so the table file check is skipped.
  if (std::string_view(format.key) != ".ADO") {
    const TableFileGuard guard(host.Table().Files());
    for (const std::filesystem::path& file : FilesWrittenBy(format.key, job.fileName)) guard.Check(file);
  }
  IncompleteOutput output(IsPlainFileTarget(format.key, job.fileName) ? job.fileName : std::string());
  // The cancel flag is reset before each run, so an earlier cancel does not stop this export.
  host.ResetCancel();
  format.writer(host, job, grid);
  // Finished is also reached when the export was cancelled, so a cancelled export keeps its
  // output.
  output.Finished();
}

}  // namespace tessaly
