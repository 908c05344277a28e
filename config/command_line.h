// The program's command line: a table to open, optionally one export to run without the
// window, and switches. Both the traditional slash switches ("/E csv", "/NOINI") and GNU
// long options ("--export=csv", "--no-ini") are accepted and give the same request.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "config/startup_request.h"

namespace tessaly {

struct ParsedCommandLine {
  StartupRequest request;
  StartupSwitches switches;
  bool showHelp = false;     // print CommandLineUsage() and exit 0
  bool showVersion = false;  // print VersionText() and exit 0
  bool showInfo = false;     // print the table's General Information and structure, exit
  std::string error;         // empty when the command line could be carried out
};

// args are the parameters after the program name. Relative paths are taken from currentDir,
// language files from programDir. defaults are the switches before the command line is
// applied (the values read from the settings file); the command line changes only the
// switches it names, an export-settings file the keys it handles (some of them, such as
// "SkipHeader", also when absent). Never throws for bad input: errors land in `error`.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args, const std::filesystem::path& currentDir,
                                   const std::filesystem::path& programDir, const StartupSwitches& defaults = {});

// The text --help prints.
std::string CommandLineUsage(std::string_view programName);

// The text --version prints: "Tessaly " and the version number.
std::string VersionText();

}  // namespace tessaly
