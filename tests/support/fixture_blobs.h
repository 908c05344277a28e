// The blob file (.blb): a 512-byte header, then fixed-size blocks chained by references.
//
// Block layout (BlobBlockSize bytes): 4 unused bytes, the next block's reference (signed
// 32-bit, 0 ends the chain), the number of data bytes in this block (16-bit), 4 unused
// bytes, the blob's total length (signed 32-bit, set in the first block of a chain; 0 in
// the others), then the data bytes. Blocks are numbered from 1; records refer to them by
// number from version code 5 on and by byte position in the file before that.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/fixture_file.h"
#include "tests/support/fixture_table.h"

namespace tessaly::fixture {

class TableEncipherer;

inline constexpr std::size_t kBlobFileHeaderSize = 512;
inline constexpr std::size_t kBlobBlockHeaderSize = 18;

// One block exactly as described, for chains no well-formed blob produces.
struct RawBlobBlock {
  std::int32_t next = 0;
  std::uint16_t count = 0;
  std::int32_t total = 0;
  std::string data;  // cut to the block's data capacity
};

class BlobFileWriter {
 public:
  // Without spec.writeBlobFile nothing is created, but references are handed out as if
  // the blocks existed. The encipherer, when given, must outlive the writer.
  BlobFileWriter(const std::filesystem::path& path, const TableSpec& spec, const TableEncipherer* encipherer);
  ~BlobFileWriter();
  BlobFileWriter(const BlobFileWriter&) = delete;
  BlobFileWriter& operator=(const BlobFileWriter&) = delete;

  // Writes the content as a new chain and returns its first block's reference. With a
  // compression level above 0 a non-empty content is stored as one zlib stream; an empty
  // content is one block with no data and total 0.
  std::int32_t WriteBlob(std::string_view content, int compression = 0);
  std::int32_t WriteRawBlock(const RawBlobBlock& block);

  std::uint32_t NextBlockNumber() const { return nextBlock_; }
  std::int32_t ReferenceOf(std::uint32_t blockNumber) const;
  std::size_t DataCapacity() const { return block_.size() - kBlobBlockHeaderSize; }

  void Finish();

 private:
  void WriteBlock(std::int32_t next, std::uint16_t count, std::int32_t total, std::span<const std::uint8_t> data);
  std::span<const std::uint8_t> Compress(std::string_view content, int level);

  int versionCode_;
  const TableEncipherer* encipherer_;
  std::optional<OutputFile> file_;
  std::vector<std::uint8_t> block_;
  std::vector<std::uint8_t> compressed_;
  std::uint32_t nextBlock_ = 1;
};

}  // namespace tessaly::fixture
