// The export-settings file: lines "name=value" that describe one batch export in more
// detail than the command line can (filter, field list, rows, delimiters and so on).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/startup_request.h"

namespace tessaly {

// The lines of an export-settings file. Names are looked up without regard to case and
// the first line with a name wins; names and values are trimmed of blanks.
class ExportSettings {
 public:
  // Lines end in LF or CR LF; lines without "=" are ignored.
  static ExportSettings Parse(std::string_view bytes);

  std::optional<std::string> Find(std::string_view name) const;
  // The value, or "" when the name is absent: absent keys act as empty ones.
  std::string Value(std::string_view name) const;

 private:
  std::vector<std::pair<std::string, std::string>> entries_;  // upper-cased name, value
};

// Reads the file as bytes. Throws CommandLineError, naming the file, when it is missing
// or cannot be read.
ExportSettings ReadExportSettingsFile(const std::filesystem::path& file);

// Applies every key of the file to the request and the switches. The request's table path
// must already be set: the output file defaults to it. Relative file names are taken from
// currentDir, language files from programDir. Throws CommandLineError for an "Encoding",
// "SQL-Dialect" or "SQLFormat" value that names none.
void ApplyExportSettings(const ExportSettings& settings, const std::filesystem::path& currentDir,
                         const std::filesystem::path& programDir, StartupRequest& request, StartupSwitches& switches);

}  // namespace tessaly
