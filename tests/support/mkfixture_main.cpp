// tessaly-mkfixture <description.json> <out>: writes the table the JSON description gives
// as <out>.dat and <out>.blb (format in tests/support/README.md).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "tests/support/fixture_json.h"
#include "tests/support/fixture_writer.h"

namespace {

// Adds ".dat" only when the name lacks it, so "out" and "out.dat" both give "out.dat"; WriteTable
// gets this path and puts the blob file beside it.
std::filesystem::path DataFilePath(std::string out) {
  if (!out.ends_with(".dat")) out += ".dat";
  return out;
}

}  // namespace

// Exit code 2 means wrong arguments, 1 means an exception while reading the description or writing
// the table, and 0 means success.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: %s <description.json> <out>\n"
                 "writes <out>.dat and <out>.blb\n",
                 argv[0]);
    return 2;
  }
  try {
    const auto description = tessaly::fixture::ReadDescription(argv[1]);
    const std::filesystem::path dat = DataFilePath(argv[2]);
    tessaly::fixture::WriteTable(dat, description.spec, description.records);
    std::printf("%s: %zu records\n", dat.string().c_str(), description.records.size());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tessaly-mkfixture: %s\n", e.what());
    return 1;
  }
  return 0;
}
