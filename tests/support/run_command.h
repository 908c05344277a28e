// Running an outside program from a test: its exit code and what it printed.
#pragma once

#include <string>

namespace tessaly::testing {

struct CommandResult {
  int exitCode = -1;
  std::string output;  // standard output (and standard error when asked for)
};

// Runs the shell command; its standard error joins the output, or is dropped.
CommandResult RunCommand(const std::string& command, bool withErrors = true);

}  // namespace tessaly::testing
