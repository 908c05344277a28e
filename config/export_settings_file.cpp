/*
 * Reads an export-settings file of "name=value" lines and copies its keys onto a startup request
 * and its switches. Parse keeps every named line, upper-cased, in file order, and Find returns the
 * first match, so an earlier line wins over a repeated one. ApplyExportSettings runs five appliers
 * in a fixed order: the request fields (output file, rows, filter, sort), the yes/no flags, the
 * credentials, the keys applied only when present, and last the encoding and dialect, which are
 * the only ones that throw for an unknown value.
 */
#include "config/export_settings_file.h"

#include "base/ascii_text.h"
#include "config/export_choices.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace tessaly {

namespace {

// Delimiter and qualifier are single characters; "{tab}" spells the one that cannot be typed.
char CsvCharacter(std::string_view value) { return AsciiUpper(value) == "{TAB}" ? '\t' : value.front(); }

// Any other value, the empty one from a missing key included, means Data; "s", "Struct" and
// "STRUCTURE" all mean Structure.
ExportSource ExportSourceOf(std::string_view value) {
  const std::string upper = AsciiUpper(value);
  if (upper == "G" || upper == "GEN" || upper == "GENERAL") return ExportSource::General;
  if (upper == "S" || upper == "STRUCT" || upper == "STRUCTURE") return ExportSource::Structure;
  return ExportSource::Data;
}

void ApplyToRequest(const ExportSettings& settings, const std::filesystem::path& currentDir, StartupRequest& request) {
  // The format is set only when given and non-empty, and it is set before the output file because
  // the output name takes its extension.
  if (auto format = settings.Find("Format"); format && !format->empty()) {
    request.formatExtension = FormatExtensionOf(*format);
  }
  const std::string fileName = settings.Value("FileName");
  // With no FileName the output is derived from the table path, which is why that path must be set
  // before this runs.
  request.outputFile = fileName.empty() ? DefaultOutputFile(request.tablePath, request.formatExtension)
                                        : OutputTarget(fileName, request.formatExtension, currentDir);
  request.source = ExportSourceOf(settings.Value("ExportSource"));
  // An empty or absent key sets no limit.
  const std::string firstRow = settings.Value("FirstRow");
  const std::string lastRow = settings.Value("LastRow");
  // -1 stands for no limit; a non-empty value goes through RequireRowNumber.
  request.firstRow = firstRow.empty() ? -1 : RequireRowNumber(firstRow, "FirstRow");
  request.lastRow = lastRow.empty() ? -1 : RequireRowNumber(lastRow, "LastRow");
  request.filter = settings.Value("Filter");
  request.fieldList = settings.Value("FieldList");
  // The sort text is stored upper-cased.
  request.sort = AsciiUpper(settings.Value("Sort"));
}

// Flags the file always sets: an absent key reads as an empty value, which for
// "SkipHeader" means no header line.
void ApplyFlags(const ExportSettings& settings, StartupSwitches& switches) {
  switches.addHeaderToExport = settings.Value("SkipHeader") == "0";
  // The table statement and record-number flags are on unless the value is exactly "0", so an
  // absent key turns them on; the last two are on only for exactly "1".
  switches.createTableStatement = settings.Value("CreateTableSQL") != "0";
  switches.includeRecordNumber = settings.Value("IncludeRecNoInExport") != "0";
  switches.breakExportOnException = settings.Value("BreakExportOnException") == "1";
  switches.addDbSchemaToSqlExport = settings.Value("AddDBSchemaToSQLExport") == "1";
}

// These are always assigned, so an absent key clears a value given earlier, for instance on the
// command line.
void ApplyCredentials(const ExportSettings& settings, StartupSwitches& switches) {
  switches.password = settings.Value("Password");
  switches.accessUserId = settings.Value("MDBUserID");
  switches.accessPassword = settings.Value("MDBPassword");
}

// Settings that only change what the file names, leaving the rest to the settings file.
void ApplyOptionalSettings(const ExportSettings& settings, const std::filesystem::path& programDir,
                           StartupSwitches& switches) {
  // Find returns a present but empty value too, so "DBSchemaToSQLExport=" sets an empty schema,
  // unlike the delimiter keys below.
  if (auto schema = settings.Find("DBSchemaToSQLExport")) switches.dbSchema = *schema;
  if (auto language = settings.Find("Language")) {
    switches.languageFile = LanguageFilePath(programDir, *language);
  }
  if (auto delimiter = settings.Find("CSVExportDelimiter"); delimiter && !delimiter->empty()) {
    switches.csvDelimiter = CsvCharacter(*delimiter);
  }
  if (auto qualifier = settings.Find("CSVExportQualifier"); qualifier && !qualifier->empty()) {
    switches.csvQualifier = CsvCharacter(*qualifier);
  }
  // Only "OEM", in any case, changes the display code page; any other value leaves it as it was.
  if (AsciiUpper(settings.Value("CodePage")) == "OEM") switches.codePage = DisplayCodePage::Oem;
}

// The export code page and the SQL dialect. "SQLFormat" holds the dialect's number as the
// settings file does; "SQL-Dialect" names it and wins. A value that names nothing is an
// error: an export in another encoding or dialect than asked for would pass unnoticed.
void ApplyEncodingAndDialect(const ExportSettings& settings, StartupSwitches& switches) {
  if (auto encoding = settings.Find("Encoding"); encoding && !encoding->empty()) {
    switches.exportCodePage = ExportCodePageNamed(*encoding);
    if (!switches.exportCodePage)
      throw CommandLineError("Encoding takes " + ExportCodePageNames() + ", not \"" + *encoding + "\".");
  }
  if (auto format = settings.Find("SQLFormat"); format && !format->empty()) {
    const int number = ParseRowNumber(*format);
    // The accepted range is 0 up to the numeric value of SqlDialect::MsAccess.
    if (number < 0 || number > static_cast<int>(SqlDialect::MsAccess))
      throw CommandLineError("SQLFormat takes a number from 0 to 7, not \"" + *format + "\".");
    switches.sqlDialect = static_cast<SqlDialect>(number);
  }
  // This runs after SQLFormat, so when both keys are given the named dialect replaces the numbered
  // one.
  if (auto dialect = settings.Find("SQL-Dialect"); dialect && !dialect->empty()) {
    switches.sqlDialect = SqlDialectNamed(*dialect);
    if (!switches.sqlDialect)
      throw CommandLineError("SQL-Dialect takes " + SqlDialectNames() + ", not \"" + *dialect + "\".");
  }
}

}  // namespace

ExportSettings ExportSettings::Parse(std::string_view bytes) {
  // Files saved by Windows editors may start with a byte-order mark.
  if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
  ExportSettings settings;
  while (!bytes.empty()) {
    // lineEnd is npos for a last line without LF; the prefix removal then consumes the rest.
    const auto lineEnd = bytes.find('\n');
    const std::string_view line = bytes.substr(0, lineEnd);
    bytes.remove_prefix(lineEnd == std::string_view::npos ? bytes.size() : lineEnd + 1);
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view name = TrimBlanks(line.substr(0, equals));
    // A line whose name is blank, like "=x", is dropped.
    if (name.empty()) continue;
    // An empty value is kept, so Find tells "Name=" (empty string) apart from a missing name
    // (nullopt).
    settings.entries_.emplace_back(AsciiUpper(name), std::string(TrimBlanks(line.substr(equals + 1))));
  }
  return settings;
}

std::optional<std::string> ExportSettings::Find(std::string_view name) const {
  const std::string key = AsciiUpper(name);
  for (const auto& [entryName, value] : entries_) {
    // The first entry with the name is returned, so later duplicates are never seen.
    if (entryName == key) return value;
  }
  return std::nullopt;
}

std::string ExportSettings::Value(std::string_view name) const { return Find(name).value_or(std::string()); }

ExportSettings ReadExportSettingsFile(const std::filesystem::path& file) {
  const std::string quoted = "\"" + file.string() + "\"";
  std::error_code error;
  // Existence is checked first so a missing file gets its own message rather than "cannot be
  // read".
  if (!std::filesystem::exists(file, error)) {
    throw CommandLineError("Export settings file " + quoted + " does not exist.");
  }
  std::ifstream in(file, std::ios::binary);
  // A folder is checked for explicitly, since opening one as a stream can succeed.
  if (std::filesystem::is_directory(file, error) || !in) {
    throw CommandLineError("Export settings file " + quoted + " cannot be read.");
  }
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // End of file sets only eof and fail; bad marks a real read error.
  if (in.bad()) throw CommandLineError("Export settings file " + quoted + " cannot be read.");
  return ExportSettings::Parse(bytes);
}

void ApplyExportSettings(const ExportSettings& settings, const std::filesystem::path& currentDir,
                         const std::filesystem::path& programDir, StartupRequest& request, StartupSwitches& switches) {
  // The order matters: the request goes first because its output file depends on the format, and
  // the throwing appliers come last, after all others have been applied.
  ApplyToRequest(settings, currentDir, request);
  ApplyFlags(settings, switches);
  ApplyCredentials(settings, switches);
  ApplyOptionalSettings(settings, programDir, switches);
  ApplyEncodingAndDialect(settings, switches);
}

}  // namespace tessaly
