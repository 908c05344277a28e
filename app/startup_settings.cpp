/*
 * Sets up a run's settings with the program folder as the default folder and nothing else read.
 * Copies settings into the starting switches for the parser, then writes the parsed switches back
 * over the settings. Saving at exit does nothing here.
 */
#include "app/startup_settings.h"

namespace tessaly {

Settings LoadStartupSettings(const std::filesystem::path& programDir) {
  Settings settings;
  settings.defaultDir = programDir.string();
  return settings;
}

void SaveSettingsAtExit(const Settings&, std::ostream&) {}

StartupSwitches SwitchesFromSettings(const Settings& settings) {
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
  // The CSV characters and the schema override only when given on the command line.
  if (switches.csvDelimiter) settings.csvDelimiter = *switches.csvDelimiter;
  if (switches.csvQualifier) settings.csvSeparator = *switches.csvQualifier;
  settings.breakExportOnException = switches.breakExportOnException;
  settings.addDBSchemaToSQLExport = switches.addDbSchemaToSqlExport;
  if (switches.dbSchema) settings.dbSchemaToSQLExport = *switches.dbSchema;
  // An empty language file keeps the setting's value.
  if (!switches.languageFile.empty()) settings.langFile = switches.languageFile;
}

}  // namespace tessaly
