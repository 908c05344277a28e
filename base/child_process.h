// Running outside programs: finding them on the PATH and running them with their output
// discarded.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tessaly {

// The full path of the program in the folders of $PATH, or nothing.
std::optional<std::string> FindOnPath(const std::string& program);

// Runs the program (arguments[0], a path or a name looked up on the PATH) with the other
// arguments, input from /dev/null and its output discarded, and waits for it. Its exit
// status; -1 when it could not be started or did not exit normally.
int RunQuietly(const std::vector<std::string>& arguments);

}  // namespace tessaly
