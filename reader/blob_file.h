// Reading blob values from a table's blob file.
//
// The blob file starts with a 512-byte header; then come blocks of BlobBlockSize bytes. A
// block has an 18-byte head (bytes 4-7: next block reference, 0 or less ends the chain;
// bytes 8-9: data bytes in this block; bytes 14-17: total blob length, in the first block
// of a chain) followed by the data bytes. References are block numbers from 1 for version
// code 5 and above, byte positions of the block for older tables.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "reader/cipher/table_cipher.h"
#include "reader/stream.h"

namespace tessaly {

inline constexpr std::size_t kBlobFileHeaderSize = 512;
inline constexpr std::size_t kBlobBlockHeadSize = 18;
inline constexpr std::int32_t kMaxBlobBlockSize = 32768;

class BlobFile {
 public:
  // `cipher` may be null (plain table); it must outlive the blob file.
  BlobFile(std::unique_ptr<Stream> stream, int versionCode, std::int32_t blockSize, const cipher::TableCipher* cipher);

  // The blob's bytes; empty for reference 0, a reference past the end of the file or a
  // chain that yields nothing. A chain that ends or leaves the file early gives the
  // bytes read so far; a chain that loops ends after as many blocks as the file holds.
  std::string Read(std::int32_t reference);

  const std::array<std::uint8_t, kBlobFileHeaderSize>& Header() const { return header_; }
  std::uint64_t FileSize() const { return stream_->Size(); }
  // Blobs read whose chain ended before their length.
  std::int64_t CutShort() const { return cutShort_; }

 private:
  struct BlockHead {
    std::int32_t next = 0;
    std::uint16_t count = 0;
    std::int32_t total = 0;
  };
  BlockHead ReadBlock(std::int32_t reference);
  std::uint64_t BlockPosition(std::int32_t reference) const;

  std::unique_ptr<Stream> stream_;
  int versionCode_;
  std::int32_t blockSize_;
  const cipher::TableCipher* cipher_;
  std::int64_t cutShort_ = 0;
  std::array<std::uint8_t, kBlobFileHeaderSize> header_{};
  std::vector<std::uint8_t> block_;
};

// The blob file that belongs to a data file: the same name with the extension ".blb",
// matched without regard to case when the exact name does not exist (tables copied from
// Windows often carry upper-case names). Empty when there is none.
std::string FindBlobFileFor(const std::string& dataFilePath);

}  // namespace tessaly
