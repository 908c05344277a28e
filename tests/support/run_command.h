// Running an outside program from a test: its exit code and what it printed.
#pragma once

#include <string>

namespace tessaly::testing {

struct CommandResult {
  int exitCode = -1;
  std::string output;  // standard output and standard error
};

// Runs the shell command with standard error joined to standard output.
CommandResult RunCommand(const std::string& command);

}  // namespace tessaly::testing
