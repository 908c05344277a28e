// A temporary file that collects a large part of an export (worksheet rows, shared
// strings) so that memory stays bounded; the system deletes it when it is closed.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace tessaly {

class SpoolFile {
 public:
  // Throws "Unable to create temporary file" when the system gives none.
  SpoolFile();
  ~SpoolFile();
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;

  void Write(std::string_view bytes);
  // Hands everything written so far, in pieces, to `sink`; throws when reading fails.
  void CopyTo(const std::function<void(std::string_view piece)>& sink);

 private:
  void Flush();

  std::FILE* file_ = nullptr;
  std::string buffer_;
};

}  // namespace tessaly
