/*
 * Builds a fixture blob file: a header, then fixed-size blocks, each made of a
 * kBlobBlockHeaderSize header (next reference at offset 4, byte count at 8, total at 14) and data.
 * WriteBlob spreads content, zlib-compressed when asked, over chained blocks and returns the first
 * block's reference; WriteRawBlock writes one block whose header fields the caller supplies. When
 * spec.writeBlobFile is false, no file is opened but block numbers still advance, so references
 * match those of a written file. The encipherer, if given, is applied to the header and to each
 * block in place before writing, and Finish closes the file.
 */
#include "tests/support/fixture_blobs.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

#include "tests/support/fixture_bytes.h"
#include "tests/support/fixture_encipher.h"

namespace tessaly::fixture {

namespace {

// A view over text's bytes, valid only while text lives.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

BlobFileWriter::BlobFileWriter(const std::filesystem::path& path, const TableSpec& spec,
                               const TableEncipherer* encipherer)
    : versionCode_(spec.versionCode), encipherer_(encipherer) {
  if (spec.blobBlockSize <= static_cast<std::int32_t>(kBlobBlockHeaderSize)) {
    throw std::invalid_argument("blob block size must exceed the 18-byte block header");
  }
  // The buffer is sized even without a file, because ReferenceOf uses its size for older versions.
  block_.resize(static_cast<std::size_t>(spec.blobBlockSize));
  if (!spec.writeBlobFile) return;

  file_.emplace(path);
  std::vector<std::uint8_t> header(kBlobFileHeaderSize, 0);
  PutBytes(header, 0, spec.blobFileHeader);
  if (encipherer_ != nullptr) encipherer_->Data(header);
  file_->Write(header);
}

BlobFileWriter::~BlobFileWriter() = default;

std::int32_t BlobFileWriter::ReferenceOf(std::uint32_t blockNumber) const {
  // Version 5 and later refer to a blob by block number, earlier ones by byte offset: block 3 with
  // 512-byte blocks is kBlobFileHeaderSize + 1024.
  if (versionCode_ >= 5) return static_cast<std::int32_t>(blockNumber);
  return static_cast<std::int32_t>(kBlobFileHeaderSize + (blockNumber - 1) * block_.size());
}

std::int32_t BlobFileWriter::WriteBlob(std::string_view content, int compression) {
  const std::span<const std::uint8_t> stored =
      compression > 0 && !content.empty() ? Compress(content, compression) : AsBytes(content);
  const std::size_t capacity = DataCapacity();
  // Ceiling division with at least one block, so an empty blob still gets one: 1000 bytes at
  // capacity 494 take 3 blocks.
  const std::size_t blocks = std::max<std::size_t>(1, (stored.size() + capacity - 1) / capacity);
  const std::int32_t first = ReferenceOf(nextBlock_);
  for (std::size_t i = 0; i < blocks; ++i) {
    const auto piece = stored.subspan(i * capacity, std::min(capacity, stored.size() - i * capacity));
    // Each block links to the next block's reference, which holds because WriteBlock advances
    // nextBlock_ on every pass; the last block stores 0.
    const std::int32_t next = i + 1 < blocks ? ReferenceOf(nextBlock_ + 1) : 0;
    // Only the first block carries the full stored length.
    const auto total = i == 0 ? static_cast<std::int32_t>(stored.size()) : 0;
    WriteBlock(next, static_cast<std::uint16_t>(piece.size()), total, piece);
  }
  return first;
}

std::int32_t BlobFileWriter::WriteRawBlock(const RawBlobBlock& block) {
  const std::int32_t reference = ReferenceOf(nextBlock_);
  // Data longer than a block's data area is cut, while next, count and total are written as given.
  const std::string_view data = std::string_view(block.data).substr(0, DataCapacity());
  WriteBlock(block.next, block.count, block.total, AsBytes(data));
  return reference;
}

void BlobFileWriter::Finish() {
  if (file_) file_->Close();
}

void BlobFileWriter::WriteBlock(std::int32_t next, std::uint16_t count, std::int32_t total,
                                std::span<const std::uint8_t> data) {
  // Counted before the file check so numbering advances without a file.
  ++nextBlock_;
  if (!file_) return;
  // Zeroing leaves no bytes from the previous block after a short last piece.
  std::fill(block_.begin(), block_.end(), std::uint8_t{0});
  PutI32(block_, 4, next);
  PutU16(block_, 8, count);
  PutI32(block_, 14, total);
  std::copy(data.begin(), data.end(), block_.begin() + kBlobBlockHeaderSize);
  if (encipherer_ != nullptr) encipherer_->BlobBlock(block_);
  file_->Write(block_);
}

std::span<const std::uint8_t> BlobFileWriter::Compress(std::string_view content, int level) {
  uLongf size = compressBound(static_cast<uLong>(content.size()));
  // The buffer only grows and is reused across calls.
  if (compressed_.size() < size) compressed_.resize(size);
  const int rc = compress2(compressed_.data(), &size, reinterpret_cast<const Bytef*>(content.data()),
                           static_cast<uLong>(content.size()), std::min(level, 9));
  if (rc != Z_OK) throw std::runtime_error("zlib could not compress a blob");
  return {compressed_.data(), size};
}

}  // namespace tessaly::fixture
