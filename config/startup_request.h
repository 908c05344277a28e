// What the program is asked to do at start-up: the table to open, an optional batch export,
// and the switches that adjust the window and the exports. Filled from the command line and
// an optional export-settings file; carried out by the start-up sequence.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/error.h"
#include "model/settings.h"

namespace tessaly {

// Which grid a batch export writes.
enum class ExportSource : std::uint8_t { General, Structure, Data };

// Code page the table's text is displayed in.
enum class DisplayCodePage : std::uint8_t { Ansi, Oem };

struct StartupRequest {
  std::string tablePath;        // absolute; empty when no table was named
  bool batch = false;           // run one export without showing the window, then end
  std::string formatExtension;  // "." + upper-cased format name, the dispatcher's key
  std::string outputFile;       // absolute target of the batch export, case as typed
  ExportSource source = ExportSource::Data;
  int firstRow = -1;      // -1: from the first record
  int lastRow = -1;       // -1: to the last record
  std::string filter;     // filter expression, empty for none
  std::string fieldList;  // field names separated by ";", empty for all
  std::string sort;       // upper-cased field name or number, empty for file order

  bool operator==(const StartupRequest&) const = default;
};

// State outside the request that start-up switches set. The defaults are those of a plain
// start; values that are optional are left to the settings file unless given.
struct StartupSwitches {
  std::string password;  // tried first when an encrypted table asks for one
  bool saveSettingsAtExit = true;
  bool includeRecordNumber = true;   // record-number column in exports
  bool createTableStatement = true;  // CREATE TABLE first in SQL exports
  bool addHeaderToExport = true;
  std::string languageFile;  // empty: the default language
  DisplayCodePage codePage = DisplayCodePage::Ansi;
  std::string accessUserId;
  std::string accessPassword;
  std::optional<char> csvDelimiter;
  std::optional<char> csvQualifier;
  bool breakExportOnException = false;
  bool addDbSchemaToSqlExport = false;
  std::optional<std::string> dbSchema;           // the settings default is "[dbo]"
  std::optional<ExportCodePage> exportCodePage;  // --encoding, key "Encoding"
  std::optional<SqlDialect> sqlDialect;          // --sql-dialect, keys "SQL-Dialect", "SQLFormat"

  bool operator==(const StartupSwitches&) const = default;
};

// A start-up request that cannot be built, e.g. an unreadable export-settings file.
// Batch mode reports the text and ends with exit code 1.
class CommandLineError : public Error {
 public:
  using Error::Error;
};

// "." + the format name upper-cased: "csv" gives ".CSV".
std::string FormatExtensionOf(std::string_view formatName);

// The table path with its extension replaced by the format extension in lower case
// (t.dat + ".CSV" gives t.csv): on Linux ".CSV" would name a different file.
std::string DefaultOutputFile(std::string_view tablePath, std::string_view formatExtension);

// The path made absolute against currentDir and lexically normalised; "" stays "".
std::string AbsolutePath(std::string_view path, const std::filesystem::path& currentDir);

// The export target as typed: a connection string of the ".ADO" format (it holds "=")
// as it stands, any other target made absolute like a path.
std::string OutputTarget(std::string_view typed, std::string_view formatExtension,
                         const std::filesystem::path& currentDir);

// The language file named at start-up: a name relative to the program's folder or an
// absolute path. An empty name means the default language, so it stays "".
std::string LanguageFilePath(const std::filesystem::path& programDir, std::string_view name);

// A row number as typed, or -1 when the text is not a whole decimal integer.
int ParseRowNumber(std::string_view text);

// The row number a switch or key (`name`) gives: a whole number of 0 or more; anything
// else throws CommandLineError, so a mistyped range is not taken for the whole table.
int RequireRowNumber(std::string_view text, std::string_view name);

}  // namespace tessaly
