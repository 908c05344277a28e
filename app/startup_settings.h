// Start-up switches that override settings read from the settings file: the command line
// wins over the file for this run (and is written back with the settings at exit).
#pragma once

#include <filesystem>
#include <iosfwd>

#include "app/settings.h"
#include "app/startup_request.h"

namespace tessaly {

// The settings of this run: the defaults (DefaultDir is the program folder), then what
// the settings file holds.
Settings LoadStartupSettings(const std::filesystem::path& programDir);

// Writes the settings file at exit; a failure is reported on `err` and changes nothing else.
void SaveSettingsAtExit(const Settings& settings, std::ostream& err);

// The switches as the settings file leaves them, before the command line is applied.
StartupSwitches SwitchesFromSettings(const Settings& settings);

void ApplySwitches(const StartupSwitches& switches, Settings& settings);

}  // namespace tessaly
