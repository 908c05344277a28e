/*
 * Reads blob values from a table's blob file through a Stream. The constructor checks the block
 * size, reads and deciphers the 512-byte header, and sizes a one-block buffer. Read walks a chain
 * of blocks. Each block is fetched by ReadBlock, which maps the reference to a byte position,
 * reads and deciphers the block into the shared buffer, and parses its head. Because every
 * ReadBlock call overwrites that one buffer, a block's data must be copied out before the next
 * block is read. FindBlobFileFor locates the blob file next to a data file.
 */
#include "reader/blob_file.h"

#include "base/ascii_text.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "reader/little_endian.h"
#include "reader/reader_errors.h"

namespace tessaly {

namespace fs = std::filesystem;

BlobFile::BlobFile(std::unique_ptr<Stream> stream, int versionCode, std::int32_t blockSize,
                   const cipher::TableCipher* cipher)
    : stream_(std::move(stream)), versionCode_(versionCode), blockSize_(blockSize), cipher_(cipher) {
  // Below 18 bytes a block could not hold its own head. The upper bound caps the buffer allocated
  // below.
  if (blockSize_ < static_cast<std::int32_t>(kBlobBlockHeadSize) || blockSize_ > kMaxBlobBlockSize)
    throw TableFileError("The table header gives the BLOB block size " + std::to_string(blockSize_) + ", with which " +
                         stream_->Name() + " cannot be read (a block must be 18 to 32768 bytes).");
  stream_->Seek(0);
  stream_->Read(header_.data(), header_.size());  // a short header reads as zeros
  if (cipher_) cipher_->Decipher(header_.data(), header_.size(), cipher::CipherKind::Data);
  // The block buffer is allocated once here and reused by every later read.
  block_.resize(static_cast<std::size_t>(blockSize_));
}

std::uint64_t BlobFile::BlockPosition(std::int32_t reference) const {
  const auto r = static_cast<std::uint64_t>(reference);
  // Before version code 5 the reference is already the block's byte position.
  if (versionCode_ < 5) return r;
  // References count from 1 after the header. With a block size of 1024, reference 3 starts at 512
  // + 2 * 1024 = 2560.
  return kBlobFileHeaderSize + (r - 1) * static_cast<std::uint64_t>(blockSize_);
}

BlobFile::BlockHead BlobFile::ReadBlock(std::int32_t reference) {
  // Zeroing first means a block cut off by the end of the file has zeros in its unread part, not
  // bytes left over from the previous block.
  std::fill(block_.begin(), block_.end(), 0);
  stream_->Seek(BlockPosition(reference));
  stream_->Read(block_.data(), block_.size());
  if (cipher_) {
    if (versionCode_ >= 6) {
      cipher_->Decipher(block_.data(), block_.size(), cipher::CipherKind::Data);
    } else {
      // Old tables encipher the head and the data bytes as two separate pieces.
      cipher_->Decipher(block_.data(), kBlobBlockHeadSize, cipher::CipherKind::Data);
      cipher_->Decipher(block_.data() + kBlobBlockHeadSize, block_.size() - kBlobBlockHeadSize,
                        cipher::CipherKind::Data);
    }
  }
  // Head fields are little-endian: the next reference at offset 4, the byte count at 8, the total
  // length at 14. Data starts at byte 18.
  return {le::I32(block_.data() + 4), le::U16(block_.data() + 8), le::I32(block_.data() + 14)};
}

std::string BlobFile::Read(std::int32_t reference) {
  std::string result;
  const std::uint64_t fileSize = stream_->Size();
  // Zero and negative references mean no blob and are not counted as cut short.
  if (reference <= 0) return result;
  // Either the raw reference or the mapped block position lying at or past the end of the file
  // counts as a cut file.
  if (static_cast<std::uint64_t>(reference) >= fileSize || BlockPosition(reference) >= fileSize) {
    ++cutShort_;  // the blob lies past the end of a cut file
    return result;
  }

  BlockHead head = ReadBlock(reference);
  // Only the first block's total is used; it bounds how many bytes the whole chain may add.
  if (head.total <= 0) return result;
  const auto total = static_cast<std::size_t>(head.total);
  const std::size_t dataPerBlock = block_.size() - kBlobBlockHeadSize;
  // Every block of the file visited once at most: a looping chain cannot run forever.
  std::uint64_t blocksLeft = fileSize / block_.size() + 1;
  // Reserving at most the file size keeps a corrupt total from reserving more memory than the file
  // could supply.
  result.reserve(std::min<std::uint64_t>(total, fileSize));

  while (result.size() < total && stream_->Position() <= fileSize && blocksLeft-- > 0) {
    // Each block adds the smallest of the bytes still missing, its own count, and the data room.
    // With a block size of 1024 a block holds up to 1006 bytes, so a 2500-byte blob takes 1006,
    // 1006, then 488.
    const std::size_t n = std::min({total - result.size(), static_cast<std::size_t>(head.count), dataPerBlock});
    result.append(reinterpret_cast<const char*>(block_.data() + kBlobBlockHeadSize), n);
    // A next reference of 0 or less ends the chain even when fewer than total bytes were read;
    // that shortfall is counted below.
    if (head.next <= 0) break;
    head = ReadBlock(head.next);
  }
  // A chain that ended early, left the file or used up its block allowance is counted once here.
  if (result.size() < total) ++cutShort_;
  return result;
}

std::string FindBlobFileFor(const std::string& dataFilePath) {
  fs::path path(dataFilePath);
  const std::string ext = path.extension().string();
  // The extension counts as upper case only when every character after the dot is A to Z. So
  // ".DAT" tries ".BLB", while ".Dat" and ".dat" try ".blb".
  const bool upper =
      !ext.empty() && std::all_of(ext.begin() + 1, ext.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  fs::path candidate = path;
  candidate.replace_extension(upper ? ".BLB" : ".blb");
  // The error_code overloads keep filesystem errors from throwing; a check that fails simply
  // counts as not found.
  std::error_code ec;
  if (fs::is_regular_file(candidate, ec)) return candidate.string();

  const std::string stem = path.stem().string();
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const std::string wanted = AsciiLower(stem + ".blb");
  // The fallback scans the directory and compares lower-cased names, so "Orders.BlB" matches the
  // data file "Orders.dat". A directory that cannot be read ends the loop and yields an empty
  // result.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (AsciiLower(it->path().filename().string()) == wanted && it->is_regular_file(ec)) return it->path().string();
  }
  return {};
}

}  // namespace tessaly
