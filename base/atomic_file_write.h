// Writing a whole file so that it is replaced completely or not at all, and creating the
// folders it lives in.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "base/error.h"

namespace tessaly {

// A folder that cannot be created or a file that cannot be written.
class OutputError : public Error {
 public:
  using Error::Error;
};

namespace messages {
inline constexpr const char* kUnableToCreateDirectory = "Unable to create directory";
inline constexpr const char* kUnableToWriteFile = "Unable to write file";
}  // namespace messages

// Creates the folder and every missing folder above it. Throws OutputError
// "Unable to create directory "<folder>"".
void CreateFolderChain(const std::filesystem::path& folder);

// Writes the bytes to a temporary file beside the target and renames it over the target,
// so a full disk or a crash leaves the old file as it was. A symbolic link is followed and
// the file it names is replaced; an existing file keeps its permissions, a new one is
// readable by its owner only. Throws OutputError "Unable to write file "<file>": <reason>".
void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);

}  // namespace tessaly
