// Reading the table header of either generation from the start of a data stream.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "reader/stream.h"
#include "reader/table_format.h"

namespace tessaly {

struct HeaderOnDisk {
  TableHeader header;                           // converted; LastUpdated as stored
  std::array<std::uint8_t, kHeaderSize> raw{};  // the bytes read (127 or 512 of them)
  std::size_t size = 0;                         // bytes the header takes in the file
};

// Reads the version code, then the 512-byte header (code 6 and above) or the 127-byte one,
// from the stream's current position. Throws TableFileError when the file is shorter.
HeaderOnDisk ReadHeaderOnDisk(Stream& stream);

}  // namespace tessaly
