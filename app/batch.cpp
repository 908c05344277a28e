/*
 * Implements the two headless runs: printing a table's general information and structure, and
 * writing one export from the command line. RunBatchExport checks the format, then loads the table
 * with options built from the command line and settings. It then moves the table to the front of
 * the Recent list, applies text options and an optional sort, builds the export job, and checks
 * the filter compiles before an ExportHost writes the chosen grid. Each failure writes one
 * "tessaly:" message to `err` and returns 1. Warnings about load problems, unknown fields or a
 * missing sort field are reported, but the run goes on.
 */
#include "app/batch.h"

#include "base/ascii_text.h"

#include <algorithm>
#include <ostream>

#include "app/field_list.h"
#include "app/table_info.h"
#include "config/command_line_text.h"
#include "export/export_dispatch.h"
#include "export/export_host.h"
#include "export/table_row_test.h"
#include "expr/expression_evaluator.h"
#include "model/field_name_options.h"
#include "model/table_document.h"

namespace tessaly {

namespace {

// RunTableInfo passes null settings, so it gets only the command-line password and the OEM flag.
// With settings, the field-name hook captures the pointer, so the settings must outlive every use
// of the returned options.
LoadOptions BatchLoadOptions(const ParsedCommandLine& parsed, const Settings* settings) {
  LoadOptions options;
  options.passwords.commandLine = parsed.switches.password;
  if (settings != nullptr) {
    options.passwords.stored = settings->passwords;
    options.fieldName = [settings](const std::string& name) { return ApplyFieldNameOptions(name, *settings); };
    options.maxBlobSize = MaxBlobSizeOf(*settings);
  }
  options.oemCodePage = parsed.switches.codePage == DisplayCodePage::Oem;
  return options;  // no one to ask: a wrong password ends the load
}

std::string KnownFormatNames() {
  std::string names;
  for (const ExportFormat& format : ExportFormats()) {
    if (!names.empty()) names += ", ";
    // Skips the first character of each key, just as the unknown-format message drops the first
    // character of the requested extension.
    names += AsciiLower(format.key + 1);
  }
  return names;
}

// Data, and any value the switch does not list, falls through to the data grid.
const GridModel& SourceGrid(TableDocument& document, ExportSource source) {
  switch (source) {
    case ExportSource::General: return document.General();
    case ExportSource::Structure: return document.Structure();
    case ExportSource::Data: break;
  }
  return document.Data();
}

// Shows "Exporting NAME: row N of M" in place, at most a few hundred times per export.
ExportHost::ProgressHandler ProgressLine(std::ostream* out, const std::string& name) {
  if (out == nullptr) return {};
  // Shared, so every copy of the handler sees the same last bucket; -1 makes the first call always
  // print.
  auto lastShown = std::make_shared<std::int64_t>(-1);
  return [out, name, lastShown](std::int64_t position, std::int64_t total) {
    // Example: total 1000 gives step 5, so positions 0 to 4 print once and the line is rewritten
    // about 200 times. Total 150 gives step 1, so every row prints.
    const std::int64_t step = std::max<std::int64_t>(1, total / 200);
    // The last position (position == total) always prints, and it is the only one that ends the
    // line.
    if (position != total && position / step == *lastShown) return;
    *lastShown = position / step;
    *out << "\rExporting " << name << ": row " << position << " of " << total << (position >= total ? "\n" : "")
         << std::flush;
  };
}

// The export as the request describes it; nullopt after reporting why it cannot run.
std::optional<ExportJob> JobOf(const ParsedCommandLine& parsed, TableDocument& document, const Locale& locale,
                               std::ostream& err) {
  const StartupRequest& request = parsed.request;
  // Output file, empty column list, filter and row range are taken straight from the request.
  ExportJob job{request.outputFile, {}, request.filter, request.firstRow, request.lastRow};
  if (request.fieldList.empty()) return job;
  // The column list is worked out against the table as loaded and sorted, so it follows the data
  // grid's current column order.
  ConvertedFieldList fields = ConvertFieldList(request.fieldList, document.Structure(), document.Data());
  // A few warnings name their field; the rest are counted in one line.
  constexpr std::size_t kNamedWarnings = 10;
  const std::size_t unknown = fields.unknownNames.size();
  for (std::size_t i = 0; i < std::min(unknown, kNamedWarnings); ++i)
    err << "tessaly: warning: the table has no field \"" << TableTextToLocale(fields.unknownNames[i], locale.codeset)
        << "\"; it is left out.\n";
  // Example: 13 unknown names give 10 named warnings and then "3 more fields ...".
  if (unknown > kNamedWarnings)
    err << "tessaly: warning: " << unknown - kNamedWarnings << " more fields the table does not have are left out.\n";
  // Also reached when the list holds only blanks and semicolons. The echoed list is cut at 200
  // bytes, with "..." added.
  if (fields.colList.empty()) {
    constexpr std::size_t kShownListBytes = 200;
    const std::string shown = request.fieldList.size() > kShownListBytes
                                  ? request.fieldList.substr(0, kShownListBytes) + "..."
                                  : request.fieldList;
    err << "tessaly: none of the fields \"" << TableTextToLocale(shown, locale.codeset)
        << "\" is in the table; nothing was written.\n";
    return std::nullopt;
  }
  job.colList = fields.colList;
  return job;
}

// A filter that does not compile is reported before any file is created.
bool FilterCompiles(const std::string& filter, const Locale& locale, std::ostream& err) {
  if (filter.empty()) return true;
  try {
    // A throwaway evaluator compiles the filter only to surface errors; the message of any
    // std::exception goes into the report.
    ExpressionEvaluator parser;
    parser.text = filter;
    parser.Compile();
    return true;
  } catch (const std::exception& e) {
    err << "tessaly: the filter \"" << TableTextToLocale(filter, locale.codeset) << "\" cannot be used: " << e.what()
        << " Nothing was written.\n";
    return false;
  }
}

void SortRows(TableDocument& document, const std::string& sort, const Locale& locale, std::ostream& err) {
  const std::int32_t field = SortFieldOf(sort, document.Structure());
  // SortFieldOf returns 0 for no match, so only a field it finds sorts the rows; otherwise only a
  // warning is written.
  if (field > 0) {
    document.SortByField(field, 1);
    return;
  }
  err << "tessaly: warning: the table has no field \"" << TableTextToLocale(sort, locale.codeset)
      << "\" to sort by; the records keep their order.\n";
}

// A load error names the table once: most messages name the file themselves.
std::string LoadFailure(const std::string& tablePath, const std::string& error) {
  // Example: for table "/t/a.dat", "cannot open /t/a.dat" stays as it is, while "bad header"
  // becomes "/t/a.dat: bad header".
  return error.find(tablePath) == std::string::npos ? tablePath + ": " + error : error;
}

}  // namespace

// Loads without settings and prints no load warnings. The record count comes from the page's row
// store, not from the data grid.
int RunTableInfo(const ParsedCommandLine& parsed, const Locale& locale, std::ostream& out, std::ostream& err) {
  TableDocument document(locale);
  if (const auto error = document.Load(parsed.request.tablePath, BatchLoadOptions(parsed, nullptr))) {
    err << "tessaly: " << MessageToLocale(LoadFailure(parsed.request.tablePath, *error), locale.codeset) << '\n';
    return 1;
  }
  out << "General Information\n\n";
  WriteGridAsText(document.General(), out);
  out << "\nTable Structure\n\n";
  WriteGridAsText(document.Structure(), out);
  out << "\n" << document.Page().rows.Count() << " record(s) loaded.\n";
  return 0;
}

int RunBatchExport(const ParsedCommandLine& parsed, Settings& settings, const Locale& locale, std::ostream& err,
                   BatchProgress progress) {
  const StartupRequest& request = parsed.request;
  if (FindExportFormat(request.formatExtension) < 0) {
    err << "tessaly: unknown export format \""
        << request.formatExtension.substr(request.formatExtension.empty() ? 0 : 1)
        << "\"; known formats: " << KnownFormatNames() << ".\n";
    return 1;
  }
  TableDocument document(locale);
  // A table that cannot be read is an error here: exporting its empty grid would report
  // success for a file that holds none of the table's data.
  if (const auto error = document.Load(request.tablePath, BatchLoadOptions(parsed, &settings))) {
    err << "tessaly: " << MessageToLocale(LoadFailure(request.tablePath, *error), locale.codeset)
        << " Nothing was written.\n";
    return 1;
  }
  // Load warnings are printed but never stop the export.
  for (const std::string& warning : document.LoadWarnings())
    err << "tessaly: warning: " << MessageToLocale(warning, locale.codeset) << '\n';
  // This runs before the field list and filter are checked, so the table moves to the front of
  // Recent even when no file is written.
  PutFirstInRecent(settings.recent, request.tablePath);
  // The OEM flag and the CRLF conversion are set before any cell text is read for sorting or
  // export.
  document.Data().SetTextOptions(
      {parsed.switches.codePage == DisplayCodePage::Oem, settings.toConvertCRLF, settings.convertCRLFTo});
  if (!request.sort.empty()) SortRows(document, request.sort, locale, err);

  const std::optional<ExportJob> job = JobOf(parsed, document, locale, err);
  // The job and the filter are both checked before the ExportHost exists, so a failure here
  // creates no output file.
  if (!job || !FilterCompiles(job->rowExpression, locale, err)) return 1;
  ExportHost host(document, settings, locale);
  host.SetRowTest(MakeTableRowTest(document, locale));
  host.includeRecordNumber = parsed.switches.includeRecordNumber;
  host.databaseUser = parsed.switches.accessUserId;
  host.databasePassword = parsed.switches.accessPassword;
  // The progress line is labelled with the output file name; without a progress stream the handler
  // is empty.
  host.SetProgressHandler(ProgressLine(progress.out, request.outputFile));
  try {
    ExportToFile(host, *job, request.formatExtension, SourceGrid(document, request.source));
  } catch (const std::exception& e) {
    // Ends the half-written progress line so the error starts on a line of its own.
    if (progress.out != nullptr) *progress.out << '\n';
    err << "tessaly: " << MessageToLocale(e.what(), locale.codeset) << '\n';
    return 1;
  }
  return 0;
}

}  // namespace tessaly
