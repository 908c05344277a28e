// The zip container of an Office Open XML package, written through minizip: parts are
// added one after another, each deflated as it is written, so a part of any size passes
// through in pieces.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tessaly {

class FileReplacement;

class ZipPackage {
 public:
  // Starts the archive in a temporary file beside the path; throws naming the file when
  // that fails.
  explicit ZipPackage(const std::string& path);
  // Drops an archive that was not finished; a file of the name stays as it was.
  ~ZipPackage();
  ZipPackage(const ZipPackage&) = delete;
  ZipPackage& operator=(const ZipPackage&) = delete;

  // Starts a part; `large` asks for the 64-bit size fields a part of 4 GB or more needs.
  void BeginPart(const std::string& name, bool large = false);
  void Write(std::string_view bytes);
  void EndPart();
  // A whole part at once.
  void AddPart(const std::string& name, std::string_view bytes);
  // Writes the central directory, closes the file and puts it in place; throws when any
  // write failed.
  void Finish();

 private:
  void Check(int result, const char* what) const;

  std::string path_;
  std::unique_ptr<FileReplacement> replacement_;  // none for a device
  void* zip_ = nullptr;
  bool partOpen_ = false;
};

}  // namespace tessaly
