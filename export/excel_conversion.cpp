/*
 * Produces Excel 97-2003 files by writing an XLSX workbook into a private temporary folder and
 * having a headless soffice convert it. The format's column and row limits are checked before
 * anything is written. ConvertWithLibreOffice gives soffice a profile inside the temporary folder,
 * then copies the converted file over the target. TemporaryFolder owns the workbook, the profile
 * and the conversion output, so all of them go when it leaves scope, on success or on a throw.
 */
#include "export/excel_conversion.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "base/child_process.h"
#include "base/error.h"
#include "export/export_limits.h"
#include "export/export_rows.h"
#include "export/spreadsheet_export.h"

namespace tessaly {

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kXlsRows = 65536;
constexpr std::int32_t kXlsColumns = 256;

// A folder of its own under the system's temporary folder, removed with its contents.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "tessaly-xls-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX of the pattern in place, which is why it gets
    // pattern.data() and why the pattern then becomes the path.
    if (::mkdtemp(pattern.data()) == nullptr) throw Error("Unable to create a temporary folder for the conversion.");
    path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// The rows the export writes, the title row included, when they could be more than the
// format holds; counting runs the row condition, so it is done only then.
void CheckRowLimit(const ExportHost& host, const GridModel& grid, const ExportJob& job) {
  const RowRange range = SelectRows(host, grid, job);
  // The range holds lastRow - firstDataRow + 1 data rows plus the title row. So firstDataRow 1 and
  // lastRow 65535 give 65536 rows and return without counting; only a larger span is walked,
  // because the row condition may drop rows.
  if (range.lastRow - range.firstDataRow + 2 <= kXlsRows) return;
  // rows starts at 1 for the title row, and the callback returns false as soon as the count passes
  // kXlsRows.
  std::int32_t rows = 1;
  RowRange data = range;
  data.titleRow = false;
  ForEachExportedRow(host, data, job.rowExpression, [&](std::int32_t) { return ++rows <= kXlsRows; });
  if (rows > kXlsRows)
    throw ExportLimitError("An XLS worksheet holds " + GroupedNumber(kXlsRows) + " rows (the title row and " +
                           GroupedNumber(kXlsRows - 1) + " records); the export has more. Nothing was written.");
}

}  // namespace

bool ExcelConversionAvailable() { return FindOnPath("soffice").has_value(); }

void ConvertWithLibreOffice(const std::string& from, const std::string& filter, const std::string& to) {
  const std::optional<std::string> soffice = FindOnPath("soffice");
  if (!soffice) throw Error("LibreOffice (soffice) is not installed; it converts the workbook.");
  TemporaryFolder work;
  const fs::path out = work.Path() / "out";
  const int status = RunQuietly({*soffice, "--headless", "--norestore", "--nolockcheck",
                                 "-env:UserInstallation=file://" + (work.Path() / "profile").string(), "--convert-to",
                                 filter, "--outdir", out.string(), from});
  // soffice names its output after the input's file name with the filter as extension:
  // "/tmp/a/sheet.xlsx" with filter "xls" gives out/sheet.xls.
  const fs::path result = out / fs::path(from).filename().replace_extension("." + filter);
  std::error_code ec;
  // A zero exit status is not enough; the converted file must also exist and be non-empty.
  if (status != 0 || !fs::is_regular_file(result, ec) || fs::file_size(result, ec) == 0)
    throw Error("LibreOffice did not convert the workbook to " + filter + " (exit status " + std::to_string(status) +
                ").");
  fs::copy_file(result, to, fs::copy_options::overwrite_existing, ec);
  if (ec) throw Error("Cannot create file \"" + to + "\": " + ec.message());
}

void ExportToExcel(ExportHost& host, const ExportJob& job, const GridModel& grid) {
  const std::size_t columns = ExportedColumns(host, grid, job.colList).size();
  if (columns > static_cast<std::size_t>(kXlsColumns))
    throw ColumnLimitError("XLS", static_cast<std::int32_t>(columns), kXlsColumns);
  CheckRowLimit(host, grid, job);
  TemporaryFolder work;
  ExportJob workbook = job;
  workbook.fileName = (work.Path() / (fs::path(job.fileName).stem().string() + ".xlsx")).string();
  // When job.fileName has an empty stem, the workbook would be named only ".xlsx", so it is named
  // "sheet.xlsx" instead.
  if (workbook.fileName == (work.Path() / ".xlsx").string()) workbook.fileName = (work.Path() / "sheet.xlsx").string();
  ExportToXlsx(host, workbook, grid);
  // A cancelled export returns before the conversion, so the target file is not written.
  if (host.Cancelled()) return;
  ConvertWithLibreOffice(workbook.fileName, "xls", job.fileName);
}

}  // namespace tessaly
