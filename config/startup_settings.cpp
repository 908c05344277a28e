/*
 * Loads the settings of a run, picks the file name shown after a start without a table, and moves
 * the export switches between Settings and StartupSwitches. Values flow from LoadStartupSettings
 * into SwitchesFromSettings. The command line then changes those switches, and ApplySwitches
 * writes them back into the Settings. SaveSettingsAtExit stores the Settings to the file location
 * that loading found.
 */
#include "config/startup_settings.h"
#include "base/ascii_text.h"

#include <algorithm>
#include <ostream>
#include <vector>

#include "config/settings_file.h"

namespace tessaly {

StartupSettings LoadStartupSettings(const std::filesystem::path& programDir) {
  StartupSettings startup;
  startup.settings.defaultDir = programDir.string();
  startup.file = SettingsFileLocationFor(CurrentSettingsEnvironment(), programDir);
  ReadSettingsPhase1(startup.settings, LoadSettingsIni(startup.file));
  return startup;
}

void SaveSettingsAtExit(const Settings& settings, const SettingsFileLocation& file, std::ostream& err) {
  try {
    WriteSettings(settings, file);
  } catch (const std::exception& e) {
    err << "tessaly: warning: the settings were not saved: " << e.what() << '\n';
  }
}

std::string InitialFileName(const Settings& settings, const std::filesystem::path& currentDir,
                            const std::filesystem::path& programDir) {
  if (!settings.recent.empty()) return settings.recent.front();
  std::vector<std::filesystem::path> tables;
  std::error_code ec;
  // Any error from the directory iterator ends the scan quietly, keeping the tables found so far.
  for (std::filesystem::directory_iterator it(currentDir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& path = it->path();
    // The extension is upper-cased first so ".dat", ".DAT" and ".Dat" all match; is_regular_file
    // with ec gives false on error.
    if (AsciiUpper(path.extension().string()) == ".DAT" && it->is_regular_file(ec)) tables.push_back(path);
  }
  // The smallest path is taken because directory order is unspecified, giving a repeatable choice.
  if (!tables.empty()) return std::min_element(tables.begin(), tables.end())->string();
  return (programDir / "tablename.dat").string();
}

StartupSwitches SwitchesFromSettings(const Settings& settings) {
  // Only four switches are seeded from Settings. The optional ones and the language file keep
  // their "not given" defaults, so ApplySwitches leaves those settings as the file had them.
  StartupSwitches switches;
  switches.addHeaderToExport = settings.addHeaderToExport;
  switches.createTableStatement = settings.createTableSQL;
  switches.breakExportOnException = settings.breakExportOnException;
  switches.addDbSchemaToSqlExport = settings.addDBSchemaToSQLExport;
  return switches;
}

void ApplySwitches(const StartupSwitches& switches, Settings& settings) {
  settings.createTableSQL = switches.createTableStatement;
  settings.addHeaderToExport = switches.addHeaderToExport;
  // Optional values and a non-empty language file replace settings only when given; the booleans
  // are always written back.
  if (switches.csvDelimiter) settings.csvDelimiter = *switches.csvDelimiter;
  // The qualifier switch is stored in the settings field named csvSeparator.
  if (switches.csvQualifier) settings.csvSeparator = *switches.csvQualifier;
  settings.breakExportOnException = switches.breakExportOnException;
  settings.addDBSchemaToSQLExport = switches.addDbSchemaToSqlExport;
  if (switches.dbSchema) settings.dbSchemaToSQLExport = *switches.dbSchema;
  if (!switches.languageFile.empty()) settings.langFile = switches.languageFile;
  if (switches.exportCodePage) settings.exportCodePage = *switches.exportCodePage;
  if (switches.sqlDialect) settings.sqlFormat = *switches.sqlDialect;
}

}  // namespace tessaly
