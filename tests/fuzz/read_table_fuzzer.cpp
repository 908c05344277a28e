// libFuzzer target for the table reader's open path: header, password check, field
// definitions, every record in every state, blob chains and compressed blobs.
//
// Input layout:
//   bytes 0-1   length N of the data file, little-endian
//   next N      the data file (fewer when the input ends first)
//   the rest    the blob file; when nothing is left the table has no blob file at all
//
// The reader reports bad input by throwing exceptions derived from std::exception; those
// are expected. Anything else (a crash, a sanitizer report, a leak, a hang, unbounded
// memory) is a finding.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "reader/record_window.h"
#include "reader/stream.h"
#include "reader/table_reader.h"

namespace {

// The password of the encrypted seed tables, so mutations of them get past the check.
constexpr const char* kOfferedPassword = "Secret1";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t announced = static_cast<std::size_t>(data[0]) | (static_cast<std::size_t>(data[1]) << 8);
  const std::size_t rest = size - 2;
  const std::size_t dataLength = announced < rest ? announced : rest;
  const char* bytes = reinterpret_cast<const char*>(data + 2);

  tessaly::TableReader reader;
  reader.loadRowStates = tessaly::RowStates::All();
  reader.onPassword = [asked = 0]() mutable -> std::optional<std::string> {
    if (asked++ > 0) return std::nullopt;
    return std::string(kOfferedPassword);
  };
  // FileName stays empty: without a blob stream the reader then finds no blob file and
  // never looks at the file system.
  if (rest > dataLength)
    reader.SetBlobStream(
        std::make_unique<tessaly::MemoryStream>(std::string(bytes + dataLength, rest - dataLength), "fuzz.blb"));

  tessaly::RecordWindow page;
  tessaly::MemoryStream stream(std::string(bytes, dataLength), "fuzz.dat");
  try {
    page.Load(reader, stream);
  } catch (const std::exception&) {
    // A rejected table: the reader's normal answer to bad input.
  }
  return 0;
}
