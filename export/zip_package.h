// The zip container of an Office Open XML package, written through minizip: parts are
// added one after another, each deflated as it is written, so a part of any size passes
// through in pieces.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaly {

class ZipPackage {
 public:
  // Creates (or replaces) the archive; throws naming the file when that fails.
  explicit ZipPackage(const std::string& path);
  // Closes an archive that was not finished; what it holds then is no valid package.
  ~ZipPackage();
  ZipPackage(const ZipPackage&) = delete;
  ZipPackage& operator=(const ZipPackage&) = delete;

  // Starts a part; `large` asks for the 64-bit size fields a part of 4 GB or more needs.
  void BeginPart(const std::string& name, bool large = false);
  void Write(std::string_view bytes);
  void EndPart();
  // A whole part at once.
  void AddPart(const std::string& name, std::string_view bytes);
  // Writes the central directory and closes the file; throws when any write failed.
  void Finish();

 private:
  void Check(int result, const char* what) const;

  std::string path_;
  void* zip_ = nullptr;
  bool partOpen_ = false;
};

}  // namespace tessaly
