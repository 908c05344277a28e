// Start-up switches that override settings read from the settings file: the command line
// wins over the file for this run (and is written back with the settings at exit).
#pragma once

#include <filesystem>
#include <iosfwd>

#include "config/settings_file.h"
#include "config/startup_request.h"
#include "model/settings.h"

namespace tessaly {

struct StartupSettings {
  Settings settings;
  SettingsFileLocation file;
};

// The settings of this run: the defaults (DefaultDir is the program folder), then what
// the settings file holds (the per-user file, else the all-users one).
StartupSettings LoadStartupSettings(const std::filesystem::path& programDir);

// Writes the per-user settings file at exit; a failure is reported on `err` as a warning.
void SaveSettingsAtExit(const Settings& settings, const SettingsFileLocation& file, std::ostream& err);

// What the file-name box shows after a start without a table: the most recent table, else
// the first "*.dat" file (any case) of the current folder in name order, else
// "tablename.dat" in the program folder.
std::string InitialFileName(const Settings& settings, const std::filesystem::path& currentDir,
                            const std::filesystem::path& programDir);

// The switches as the settings file leaves them, before the command line is applied.
StartupSwitches SwitchesFromSettings(const Settings& settings);

void ApplySwitches(const StartupSwitches& switches, Settings& settings);

}  // namespace tessaly
