// Enciphering of the pieces of an encrypted table, the inverse of what a reader deciphers.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "reader/cipher/table_cipher.h"
#include "tests/support/fixture_table.h"

namespace tessaly::fixture {

class TableEncipherer {
 public:
  TableEncipherer(int versionCode, const std::string& password);

  // Field definitions, records and the blob file header: one message each.
  void Data(std::span<std::uint8_t> bytes) const;
  // Old tables encipher a blob block in two messages, the 18-byte block header and the
  // data bytes; newer ones the whole block at once.
  void BlobBlock(std::span<std::uint8_t> block) const;

  // 512-byte header: the password's MD5 enciphered as password data.
  Digest16 PasswordCheck() const;
  // 127-byte header: the password as String[15], scrambled as password data.
  Digest16 StoredPassword() const;

 private:
  int versionCode_;
  std::string password_;
  cipher::TableCipher cipher_;
};

}  // namespace tessaly::fixture
