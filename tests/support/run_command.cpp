/*
 * Runs a shell command through popen, with standard error either joined to the pipe or sent to
 * /dev/null. It reads all the output and turns the pclose status into an exit code, or -1 when
 * popen fails or the command does not exit normally.
 */
#include "tests/support/run_command.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <memory>

namespace tessaly::testing {

CommandResult RunCommand(const std::string& command, bool withErrors) {
  CommandResult result;
  const std::string redirect = withErrors ? " 2>&1" : " 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + redirect).c_str(), "r"), pclose);
  if (!pipe) return result;
  std::array<char, 65536> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) result.output.append(buffer.data(), n);
  // The pointer is released first so that its deleter does not call pclose a second time.
  const int status = pclose(pipe.release());
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace tessaly::testing
