/*
 * Writes a memo file in one of three layouts. The constructor writes a provisional header block.
 * Each Append pads one memo to whole 512-byte blocks and advances the next-free-block counter.
 * Close rewrites the header so that it holds the final counter.
 */
#include "export/dbf_memo_file.h"

#include <stdexcept>

#include "export/binary_bytes.h"

namespace tessaly {

DbfMemoFile::DbfMemoFile(const std::string& path, DbfMemoStyle style, std::uint8_t versionByte, bool endMarker)
    : file_(path), style_(style), versionByte_(versionByte), endMarker_(endMarker) {
  file_.Write(Header());
}

std::string DbfMemoFile::Header() const {
  std::string header;
  if (style_ == DbfMemoStyle::FoxPro) {
    // The FoxPro layout stores the next free block and the block size big-endian. The dBase layout
    // stores them little-endian, with the version byte between them.
    AppendBigEndian(header, nextBlock_);
    header.append(2, '\0');
    AppendBigEndian(header, static_cast<std::uint16_t>(kBlockSize));
  } else {
    AppendLittleEndian(header, nextBlock_);
    header.append(12, '\0');
    header += static_cast<char>(versionByte_);
    header.append(3, '\0');
    AppendLittleEndian(header, static_cast<std::uint16_t>(kBlockSize));
  }
  header.resize(kBlockSize, '\0');
  return header;
}

std::uint32_t DbfMemoFile::Append(std::string_view bytes, bool binary) {
  std::string data;
  switch (style_) {
    case DbfMemoStyle::DBase3:
      if (bytes.find('\x1A') != std::string_view::npos)
        throw std::runtime_error("the memo holds the byte 1A, which ends a dBase III memo");
      data = bytes;
      if (endMarker_) data += "\x1A\x1A";
      break;
    case DbfMemoStyle::DBase4:
      data = "\xFF\xFF\x08";
      data += '\0';
      AppendLittleEndian(data, static_cast<std::uint32_t>(bytes.size() + 8));
      data += bytes;
      break;
    case DbfMemoStyle::FoxPro:
      AppendBigEndian(data, std::uint32_t{binary ? 0u : 1u});
      AppendBigEndian(data, static_cast<std::uint32_t>(bytes.size()));
      data += bytes;
      break;
  }
  // The size is rounded up to whole blocks. For example, 600 bytes of data take (600+511)/512 = 2
  // blocks and are zero-padded to 1024 bytes.
  const std::size_t blocks = (data.size() + kBlockSize - 1) / kBlockSize;
  data.resize(blocks * kBlockSize, '\0');
  file_.Write(data);
  const std::uint32_t first = nextBlock_;
  nextBlock_ += static_cast<std::uint32_t>(blocks);
  return first;
}

void DbfMemoFile::Close() {
  // Only the first 24 bytes are rewritten; the rest of the header block stays as it was first
  // written.
  file_.WriteAt(0, Header().substr(0, 24));
  file_.Close();
}

}  // namespace tessaly
