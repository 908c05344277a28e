// The large table the benchmarks load and export: 1,000,000 records of version code 6
// with twelve mixed fields and a memo on every tenth record, written by the fixture writer
// with deterministic values, so every run measures the same table.
#pragma once

#include <cstdint>
#include <filesystem>

namespace tessaly::bench {

inline constexpr std::int32_t kRecords = 1'000'000;
inline constexpr const char* kPassword = "Bench-Passw0rd";
inline constexpr double kMB = 1e6;

struct BenchTable {
  std::filesystem::path dataPath;
  std::filesystem::path blobPath;
  std::uint64_t dataBytes = 0;
  std::uint64_t blobFileBytes = 0;
};

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  explicit TempFolder(const char* prefix = "tessaly-bench");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Writes the table (encrypted with kPassword when asked) into `folder`; reports on stderr.
BenchTable WriteBenchTable(const std::filesystem::path& folder, bool encrypted);

}  // namespace tessaly::bench
