// Runs the main window: the program's interactive mode.
#pragma once

#include <filesystem>

#include "config/command_line.h"
#include "model/settings.h"

namespace tessaly {

// Creates the application and the main window, opens parsed.request.tablePath when one is
// given (trying parsed.switches.password first for an encrypted table) and runs the event
// loop. Returns the process exit code; 1 without printing a window when there is no
// display to show one on.
// Without a table on the command line the file-name box shows InitialFileName (the folders
// as given), and the most recent table is loaded when LastOpened is on.
int RunMainWindow(int& argc, char** argv, const tessaly::ParsedCommandLine& parsed, Settings& settings,
                  const std::filesystem::path& currentDir, const std::filesystem::path& programDir);

}  // namespace tessaly
