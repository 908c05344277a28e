// Keeps an export from writing over the table it reads: every file the export creates or
// replaces is compared with the table's files by identity on disk, so a link, a hard link,
// a path through a linked folder or a companion file named like the table is caught, not
// only the table's own path.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/file_identity.h"

namespace tessaly {

// An export target that is one of the table's own files.
class OutputIsTableError : public Error {
 public:
  using Error::Error;
};

class TableFileGuard {
 public:
  // The table's files as the document names them (data, blob and index file).
  explicit TableFileGuard(const std::vector<std::string>& tableFiles);

  // Throws OutputIsTableError naming both files when `output` is one of them.
  void Check(const std::filesystem::path& output) const;

 private:
  std::vector<std::pair<std::string, FileIdentity>> files_;
};

// The files an export to `fileName` in the format creates or replaces before its rows are
// written: the output itself and the companions named after it (the XML stylesheet, the
// dBase memo files). Picture files are checked as they are saved.
std::vector<std::filesystem::path> FilesWrittenBy(std::string_view formatKey, const std::string& fileName);

}  // namespace tessaly
