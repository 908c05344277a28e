#include "reader/table_header_reader.h"

namespace tessaly {

HeaderOnDisk ReadHeaderOnDisk(Stream& stream) {
  HeaderOnDisk result;
  const std::uint64_t start = stream.Position();
  stream.ReadExact(result.raw.data(), 9, "the table header");
  const bool current = result.raw[8] >= 6;
  result.size = current ? kHeaderSize : kOldHeaderSize;
  stream.Seek(start);
  stream.ReadExact(result.raw.data(), result.size, "the table header");
  result.header = current ? ParseHeader(result.raw.data()) : ConvertOldHeader(result.raw.data());
  return result;
}

}  // namespace tessaly
