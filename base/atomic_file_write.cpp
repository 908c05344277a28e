/*
 * Turns folder and file-writing failures into OutputError with the shared messages.
 * WriteFileAtomically hands the bytes to a FileReplacement and throws if opening, writing or
 * committing fails. An uncommitted replacement's temporary file is removed by its destructor.
 */
#include "base/atomic_file_write.h"

#include "base/file_replacement.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace tessaly {

namespace {

std::string Quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

[[noreturn]] void ThrowWriteError(const std::filesystem::path& file, int error) {
  throw OutputError(std::string(messages::kUnableToWriteFile) + " " + Quoted(file) + ": " + std::strerror(error));
}

}  // namespace

void CreateFolderChain(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // The second check also rejects a path that already exists as something other than a folder.
  if (error || !std::filesystem::is_directory(folder, error)) {
    throw OutputError(std::string(messages::kUnableToCreateDirectory) + " " + Quoted(folder));
  }
}

void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
  FileReplacement replacement(file);
  // The steps short-circuit, and errno is read right after the step that failed, so the message
  // names that step's reason.
  if (!replacement.IsOpen() || !replacement.Write(bytes) || !replacement.Commit()) ThrowWriteError(file, errno);
}

}  // namespace tessaly
