/*
 * The constructor records the on-disk identity of each table file it can identify. Check compares
 * one output path's identity with each recorded file and throws on the first match. FilesWrittenBy
 * lists the paths a format writes, each to be passed to Check before anything is written.
 */
#include "export/table_file_guard.h"

#include "export/dbf_writer.h"

namespace tessaly {

TableFileGuard::TableFileGuard(const std::vector<std::string>& tableFiles) {
  for (const std::string& file : tableFiles)
    if (const auto identity = IdentityOf(file)) files_.emplace_back(file, *identity);
}

void TableFileGuard::Check(const std::filesystem::path& output) const {
  const auto identity = IdentityOf(output);
  // An output whose identity cannot be read cannot equal any recorded table file, so it passes.
  if (!identity) return;
  for (const auto& [file, tableIdentity] : files_) {
    if (*identity != tableIdentity) continue;
    // The second path is named only when it differs from the table file's own text, e.g. a link or
    // a hard link to it.
    const std::string through = output.string() == file ? "" : " through \"" + output.string() + "\"";
    throw OutputIsTableError("The export would overwrite the table's file \"" + file + "\"" + through +
                             "; nothing was written.");
  }
}

std::vector<std::filesystem::path> FilesWrittenBy(std::string_view formatKey, const std::string& fileName) {
  std::vector<std::filesystem::path> files{fileName};
  const std::filesystem::path path(fileName);
  if (formatKey == ".XML") files.push_back(std::filesystem::path(path).replace_extension(".xsl"));
  if (formatKey == ".DBF") {
    for (const char* extension : kDbfMemoExtensions)
      files.push_back(std::filesystem::path(path).replace_extension(extension));
  }
  return files;
}

}  // namespace tessaly
