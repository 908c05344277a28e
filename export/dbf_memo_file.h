// The memo file beside a dBase table (.dbt, .fpt or .smt): a 512-byte header block, then
// each memo in whole 512-byte blocks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "export/buffered_file_writer.h"

namespace tessaly {

enum class DbfMemoStyle {
  DBase3,  // the text, ended by 1A 1A (or by the block's end)
  DBase4,  // FF FF 08 00 and the length + 8, then the bytes
  FoxPro,  // type (0 bytes, 1 text) and the length, big endian, then the bytes
};

class DbfMemoFile {
 public:
  static constexpr std::uint32_t kBlockSize = 512;

  // Creates the file and writes its header block; versionByte goes into the dBase header.
  DbfMemoFile(const std::string& path, DbfMemoStyle style, std::uint8_t versionByte, bool endMarker);

  // Writes one memo and returns its first block number. Throws when a dBase III memo holds
  // the byte 1A, which would end it early for every reader.
  std::uint32_t Append(std::string_view bytes, bool binary);
  // Rewrites the header with the next free block and closes the file.
  void Close();
  const std::string& Path() const { return file_.Path(); }

 private:
  std::string Header() const;

  BufferedFileWriter file_;
  DbfMemoStyle style_;
  std::uint8_t versionByte_;
  bool endMarker_;
  std::uint32_t nextBlock_ = 1;
};

}  // namespace tessaly
